// Writes the demo account sets: a system database listing the sets and one account-set
// database per set, in the suite's schema, read through the SQLite ODBC driver.
//
//   make_demo OUTDIR               OUTDIR/demo_sys.db, OUTDIR/demo_总店, OUTDIR/demo_东区仓库
//   make_demo --bench N OUTFILE    one account set with N generated goods
//
// The content is deterministic. Every file is written under a temporary name and renamed
// into place, so an interrupted run never leaves a half-written database behind.
#include "tools/AccountSetSchema.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The demo's look-ups by barcode are instant with an index, as on the suite's server.
const char *const barcodeIndex = "create index l_goods_barcode on l_goods(barcode);";

// A catalogue entry. Its brand comes from the enclosing category when goods are made, and each
// text in specs becomes an item of its own, so a product without specs would yield no goods.
struct Product
{
    const char *name;
    const char *unit;
    // The first size sells at the base price; later ones cost 3.2 times as much, whatever their
    // text says.
    std::vector<const char *> specs;
    double price;  // sales price of the first size
};

// Goods whose codes share a prefix. The position of a brand in brands decides its brandid, so
// reordering the list or inserting into it renumbers the brands that follow.
struct Category
{
    const char *prefix;
    std::vector<const char *> brands;
    std::vector<Product> products;
};

// Built on the first call and shared by reference afterwards. allBrands() and demoGoods() both
// walk it in this order, which is what makes their brand ids agree: 1-10, 11-20, 21-30 and 31-38
// for the four categories.
const std::vector<Category> &catalog()
{
    static const std::vector<Category> categories = {
        {"YL",
         {"康师傅", "统一", "农夫山泉", "娃哈哈", "可口可乐", "百事", "伊利", "蒙牛", "王老吉", "元气森林"},
         {{"冰红茶", "瓶", {"500ml", "1L"}, 3.0},
          {"绿茶", "瓶", {"500ml", "1L"}, 3.0},
          {"饮用天然水", "瓶", {"550ml", "1.5L"}, 2.0},
          {"橙汁", "瓶", {"450ml", "1.25L"}, 4.5},
          {"纯牛奶", "盒", {"250ml", "250ml×12"}, 3.5},
          {"原味酸奶", "盒", {"200g", "200g×10"}, 4.0},
          {"可乐", "瓶", {"330ml", "2L"}, 3.0},
          {"凉茶", "瓶", {"310ml"}, 4.0},
          {"苏打水", "瓶", {"480ml"}, 5.0},
          {"冰红茶整箱", "箱", {"500ml×15"}, 42.0}}},
        {"LS",
         {"乐事", "奥利奥", "旺旺", "洽洽", "德芙", "好丽友", "三只松鼠", "卫龙", "达利园", "盼盼"},
         {{"原味薯片", "袋", {"70g", "135g"}, 7.5},
          {"夹心饼干", "盒", {"97g", "388g"}, 6.5},
          {"雪饼", "袋", {"84g", "520g"}, 5.0},
          {"香瓜子", "袋", {"260g"}, 9.9},
          {"丝滑牛奶巧克力", "盒", {"43g", "252g"}, 8.0},
          {"巧克力派", "盒", {"6枚装", "12枚装"}, 12.0},
          {"每日坚果", "袋", {"25g×7", "500g"}, 29.9},
          {"辣条", "袋", {"106g"}, 5.5},
          {"法式软面包", "袋", {"200g", "600g"}, 8.5},
          {"红烧牛肉面", "袋", {"85g×5"}, 13.5}}},
        {"RY",
         {"舒肤佳", "高露洁", "佳洁士", "中华", "心相印", "清风", "立白", "蓝月亮", "海飞丝", "潘婷"},
         {{"香皂", "个", {"115g", "115g×3"}, 5.5},
          {"牙膏", "支", {"120g", "180g"}, 9.9},
          {"软毛牙刷", "支", {"单支装", "三支装"}, 6.9},
          {"抽纸", "袋", {"130抽×3包", "130抽×10包"}, 12.9},
          {"卷纸", "袋", {"140g×10卷"}, 19.9},
          {"洗衣液", "瓶", {"1kg", "2kg"}, 19.9},
          {"洗洁精", "瓶", {"500g", "1.29kg"}, 7.9},
          {"洗发水", "瓶", {"400ml", "750ml"}, 39.9},
          {"沐浴露", "瓶", {"720ml"}, 36.9},
          {"洗手液", "瓶", {"300ml"}, 14.9}}},
        {"WJ",
         {"晨光", "得力", "真彩", "齐心", "爱好", "白雪", "国誉", "斑马"},
         {{"中性笔", "支", {"0.5mm黑色", "0.5mm红色"}, 2.0},
          {"签字笔", "支", {"0.7mm"}, 3.5},
          {"HB铅笔", "盒", {"10支装"}, 6.0},
          {"橡皮", "个", {"4B"}, 1.5},
          {"软抄本", "个", {"A5", "B5"}, 3.0},
          {"固体胶", "支", {"21g"}, 3.5},
          {"订书机", "个", {"12#"}, 15.0},
          {"文件夹", "个", {"A4"}, 4.5},
          {"便利贴", "个", {"76×76mm"}, 3.0},
          {"修正带", "个", {"5mm×6m"}, 4.0},
          {"中性笔笔芯", "盒", {"0.5mm×20支"}, 10.0}}},
    };
    return categories;
}

// Appends the EAN-13 check digit; the argument must hold at least twelve characters, all decimal
// digits. For 690102807586 the digits at even indexes add up to 29 and those at odd indexes to 23,
// so the sum is 29 + 3 × 23 = 98 and the check digit 2.
std::string ean13(const std::string &twelve)
{
    int sum = 0;
    for (size_t i = 0; i < 12; ++i)
        sum += (twelve[i] - '0') * (i % 2 == 0 ? 1 : 3);
    // The outer % 10 turns the 10 that comes out of a sum ending in 0 into the digit 0.
    return twelve + char('0' + (10 - sum % 10) % 10);
}

// Pads with zeros on the left, so 42 at width 4 gives 0042. A number longer than the width is kept
// whole, which would lengthen a code or barcode built from it.
std::string digits(unsigned long long value, int width)
{
    std::string text = std::to_string(value);
    while (int(text.size()) < width)
        text.insert(text.begin(), '0');
    return text;
}

double cents(double value)
{
    return std::round(value * 100.0) / 100.0;
}

// One item ready for writeAccountSet(), which splits it into an l_goods row and an l_goodsunit
// row. The row ids are not kept here, as they follow from the position in the vector.
struct Goods
{
    std::string code, name, shortname, specs, barcode, unit;
    int brandid;
    // The sales price, then the five price levels, in the column order sprice, lprice1 to lprice5.
    double prices[6];
};

// Owns one SQLite connection and turns SQLite's error codes into exceptions, so that a failed
// statement ends the fill before the commit and the rename.
class Db
{
public:
    explicit Db(const std::string &path)
    {
        if (sqlite3_open(path.c_str(), &m_db) != SQLITE_OK)
            throw std::runtime_error("cannot create " + path);
    }
    ~Db() { sqlite3_close(m_db); }
    void exec(const std::string &sql)
    {
        // SQLite allocates this message, so it is copied into a string and freed before the throw.
        char *error = nullptr;
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error ? error : "error";
            sqlite3_free(error);
            throw std::runtime_error(message);
        }
    }
    // The caller owns the statement and must finalize it before the Db goes: sqlite3_close()
    // refuses to close a connection that still has statements open.
    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        return statement;
    }
    // For statements that return no rows, as a row would count as a failure here. The reset makes
    // the statement ready for the next round of bindings.
    void step(sqlite3_stmt *statement)
    {
        if (sqlite3_step(statement) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        sqlite3_reset(statement);
    }

private:
    sqlite3 *m_db = nullptr;
};

/// Writes @p path through a temporary file; @p fill receives the open database.
template <typename Fill>
void writeAtomically(const std::string &path, Fill fill)
{
    const std::string temporary = path + ".tmp";
    // A file left by an interrupted run already has its tables, and creating them again would
    // fail.
    std::remove(temporary.c_str());
    {
        Db db(temporary);
        db.exec("pragma journal_mode=off; pragma synchronous=off; begin;");
        // If this throws, neither the commit nor the rename happens and an earlier file at path
        // stays as it was.
        fill(db);
        db.exec("commit;");
    }
    // Runs after the block above has closed the database, so the file is complete when it gets its
    // final name.
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
        throw std::runtime_error("cannot rename " + temporary + " to " + path);
}

std::vector<std::string> allBrands()
{
    std::vector<std::string> brands;
    for (const Category &category : catalog())
        for (const char *brand : category.brands)
            brands.emplace_back(brand);
    return brands;
}

/// The goods of one demo set: every product under a few of its category's brands, in each
/// of its 规格 (pack sizes). @p priceFactor sets the set's price level.
std::vector<Goods> demoGoods(unsigned seed, int brandsPerProduct, double priceFactor)
{
    // The raw mt19937 sequence is fixed by the C++ standard, so a seed gives the same goods with
    // any library. Brands and prices draw from one sequence: a change to the catalogue or to the
    // number of draws shifts all that come later.
    std::mt19937 random(seed);
    std::vector<Goods> goods;
    int brandBase = 1;
    for (const Category &category : catalog()) {
        int sequence = 0;
        for (const Product &product : category.products) {
            std::vector<int> chosen;
            // Draws until enough different brands are found. brandsPerProduct must not exceed the
            // shortest brand list, now 8, or the loop would not end.
            while (int(chosen.size()) < brandsPerProduct) {
                const int b = int(random() % category.brands.size());
                bool seen = false;
                for (int c : chosen)
                    seen = seen || c == b;
                if (!seen)
                    chosen.push_back(b);
            }
            for (int b : chosen) {
                for (size_t s = 0; s < product.specs.size(); ++s) {
                    Goods g;
                    // The sequence restarts with each category and counts sizes as well as brands:
                    // YL0001 and YL0002 are two sizes of the same brand's product.
                    g.code = std::string(category.prefix) + digits(unsigned(++sequence), 4);
                    g.name = std::string(category.brands[size_t(b)]) + product.name;
                    g.shortname = product.name;
                    g.specs = product.specs[s];
                    g.unit = product.unit;
                    g.brandid = brandBase + b;
                    // Brand b gets the manufacturer number 6900100 + brandid; items count on.
                    g.barcode = ean13("69" + digits(10010 + unsigned(g.brandid), 5) + digits(unsigned(goods.size() + 1), 5));
                    // A factor from 0.90 to 1.10 in steps of 0.01.
                    const double jitter = 0.9 + double(random() % 21) / 100.0;
                    // Rounded to a tenth. A second size with base price 3.0, jitter 1.04 and
                    // factor 1.0 gives 3.0 × 3.2 × 1.04 = 9.984, hence 10.0; its levels then run
                    // from 9.50 down to 8.50.
                    const double sprice = std::round(product.price * (s == 0 ? 1.0 : 3.2) * jitter * priceFactor * 10.0) / 10.0;
                    g.prices[0] = sprice;
                    const double levels[5] = {0.95, 0.92, 0.90, 0.88, 0.85};
                    for (int l = 0; l < 5; ++l)
                        g.prices[l + 1] = cents(sprice * levels[l]);
                    goods.push_back(g);
                }
            }
        }
        // Moves past this category's brands, in step with the ids that writeAccountSet() gives to
        // the list from allBrands().
        brandBase += int(category.brands.size());
    }
    return goods;
}

/// @p goods generated: @p count goods cycling through the catalogue, with unique codes and
/// barcodes.
std::vector<Goods> benchGoods(long count)
{
    std::vector<Goods> base = demoGoods(7, 3, 1.0);
    std::vector<Goods> goods;
    goods.reserve(size_t(count));
    for (long i = 0; i < count; ++i) {
        // The base holds 192 goods, so item 192 starts over with the first one. Code, name and
        // barcode are replaced below; brand, sizes and prices stay.
        Goods g = base[size_t(i) % base.size()];
        g.code = "G" + digits(unsigned(i + 1), 7);
        // The round number keeps repeated names apart: items 0 to 191 get 1号, the next 192 get 2号.
        g.name += " " + std::to_string(i / long(base.size()) + 1) + "号";
        g.barcode = ean13("69" + digits(unsigned(i + 1), 10));
        goods.push_back(g);
    }
    return goods;
}

// Columns count from 1. SQLITE_TRANSIENT makes SQLite copy the bytes at once, so callers may pass
// a temporary string that is gone before the step.
void text(sqlite3_stmt *statement, int column, const std::string &value)
{
    sqlite3_bind_text(statement, column, value.c_str(), int(value.size()), SQLITE_TRANSIENT);
}

// Expects an empty database inside an open transaction, and at least one item in goods, since the
// order lines pick theirs modulo its size.
void writeAccountSet(Db &db, const std::vector<Goods> &goods, unsigned seed, int purchaseOrders, int salesOrders)
{
    db.exec(tools::accountSetSchema);
    // The demo's order lines carry their quantities, as the suite's do.
    db.exec("alter table p_ORDERDETAIL add column qty numeric;"
            "alter table s_ORDERDETAIL add column qty numeric;");
    db.exec(barcodeIndex);
    sqlite3_stmt *brand = db.prepare("insert into l_brand values (?, ?)");
    const std::vector<std::string> brands = allBrands();
    for (size_t i = 0; i < brands.size(); ++i) {
        // The position in the list plus one is the brandid that demoGoods() computed.
        sqlite3_bind_int(brand, 1, int(i + 1));
        text(brand, 2, brands[i]);
        db.step(brand);
    }
    sqlite3_finalize(brand);

    sqlite3_stmt *unit = db.prepare("insert into l_goodsunit values (?, ?, ?, ?, ?, ?, ?, ?)");
    sqlite3_stmt *item = db.prepare("insert into l_goods values (?, ?, ?, ?, ?, ?, ?, ?)");
    for (size_t i = 0; i < goods.size(); ++i) {
        const Goods &g = goods[i];
        // Serves as both goodsid and unitid: every item has a unit row of its own, because the
        // prices are stored there.
        const int id = int(i + 1);
        sqlite3_bind_int(unit, 1, id);
        text(unit, 2, g.unit);
        for (int p = 0; p < 6; ++p)
            sqlite3_bind_double(unit, 3 + p, g.prices[p]);
        db.step(unit);
        sqlite3_bind_int(item, 1, id);
        text(item, 2, g.code);
        text(item, 3, g.name);
        text(item, 4, g.shortname);
        text(item, 5, g.specs);
        text(item, 6, g.barcode);
        sqlite3_bind_int(item, 7, id);
        sqlite3_bind_int(item, 8, g.brandid);
        db.step(item);
    }
    sqlite3_finalize(unit);
    sqlite3_finalize(item);

    std::mt19937 random(seed);
    // Fills one pair of order tables. Table names can't be bound as parameters, so they are joined
    // into the SQL; the third value of a line is the qty column added above. Both calls share one
    // generator, so changing the number of purchase orders also changes the sales orders.
    auto orders = [&](const char *header, const char *lines, const char *prefix, int count) {
        sqlite3_stmt *h = db.prepare((std::string("insert into ") + header + " values (?, ?)").c_str());
        sqlite3_stmt *l = db.prepare((std::string("insert into ") + lines + " values (?, ?, ?)").c_str());
        for (int o = 1; o <= count; ++o) {
            sqlite3_bind_int(h, 1, o);
            text(h, 2, std::string(prefix) + "20261201-" + digits(unsigned(o), 3));
            db.step(h);
            // 5 to 30 lines; the same item may turn up on several of them.
            const int lineCount = 5 + int(random() % 26);
            for (int n = 0; n < lineCount; ++n) {
                sqlite3_bind_int(l, 1, o);
                sqlite3_bind_int(l, 2, 1 + int(random() % goods.size()));
                // Mostly a few of a kind, now and then a carton's worth.
                sqlite3_bind_int(l, 3, random() % 8 == 0 ? 24 : 1 + int(random() % 12));
                db.step(l);
            }
        }
        sqlite3_finalize(h);
        sqlite3_finalize(l);
    };
    orders("p_order", "p_ORDERDETAIL", "CG", purchaseOrders);
    orders("s_order", "s_ORDERDETAIL", "XS", salesOrders);
}

int run(int argc, char **argv)
{
    if (argc == 4 && std::string(argv[1]) == "--bench") {
        const long count = std::strtol(argv[2], nullptr, 10);
        // strtol gives 0 for text that does not begin with a number, so such text is turned away
        // here too.
        if (count <= 0)
            throw std::runtime_error("the number of goods must be positive");
        const std::vector<Goods> goods = benchGoods(count);
        writeAtomically(argv[3], [&](Db &db) { writeAccountSet(db, goods, 11, 3, 3); });
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demo OUTDIR | make_demo --bench N OUTFILE\n");
        return 2;
    }
    const std::string dir = argv[1];
    struct Set
    {
        const char *name;
        unsigned seed;
        int brandsPerProduct;
        double priceFactor;
    };
    const Set sets[] = {{"总店", 1, 5, 1.0}, {"东区仓库", 2, 3, 1.05}};
    // The directory must exist already, as nothing here creates it.
    for (const Set &set : sets) {
        std::vector<Goods> goods = demoGoods(set.seed, set.brandsPerProduct, set.priceFactor);
        // Picks the first set by its seed, so a new seed there must be matched here. The change
        // has to come before the write below.
        if (set.seed == 1)
            goods[0].barcode = "6901028075862";  // the barcode the read-me suggests trying
        writeAtomically(dir + "/demo_" + set.name,
                        [&](Db &db) { writeAccountSet(db, goods, set.seed * 101, 4, 3); });
    }
    // Written after the sets: if one of them fails, the list is not replaced. Its names are the
    // same ones that end the set files' names.
    writeAtomically(dir + "/demo_sys.db", [&](Db &db) {
        db.exec("create table accset(name varchar(60));");
        sqlite3_stmt *row = db.prepare("insert into accset values (?)");
        for (const Set &set : sets) {
            text(row, 1, set.name);
            db.step(row);
        }
        sqlite3_finalize(row);
    });
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Failures arrive here as exceptions and give exit code 1; wrong usage returns 2 from run().
    try {
        return run(argc, argv);
    } catch (const std::exception &failure) {
        std::fprintf(stderr, "make_demo: %s\n", failure.what());
        return 1;
    }
}
