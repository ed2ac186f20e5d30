// The column view dialog: which widths "确定" applies and writes to system.ini, "离开", and a
// refused write.

#include "data/Failure.h"
#include "testsupport/Controls.h"
#include "testsupport/Files.h"
#include "testsupport/Messages.h"
#include "data/GoodsRow.h"
#include "data/GoodsRows.h"
#include "ui/GoodsModel.h"
#include "data/ProgramDir.h"
#include "ui/ColumnViewDialog.h"
#include "ui/GoodsListView.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

using testsupport::fileBytes;
using testsupport::putFile;

/// The [colview] section as "确定" leaves it in a new file.
QByteArray colviewSection(const QVector<int> &widths)
{
    QByteArray text = "[colview]\r\n";
    for (int i = 0; i < widths.size(); ++i)
        text += QByteArray::number(i) + '=' + QByteArray::number(widths.at(i)) + "\r\n";
    return text;
}

/// Drops root rights for the scope (the file system's permission checks do not apply to
/// root), so that a read-only file refuses writes as it does for a clerk.
class Unprivileged
{
public:
    Unprivileged()
    {
        if (geteuid() == 0)
            m_dropped = setegid(65534) == 0 && seteuid(65534) == 0;
    }
    ~Unprivileged()
    {
        if (m_dropped) {
            (void)seteuid(0);
            (void)setegid(0);
        }
    }

private:
    bool m_dropped = false;
};

QList<bool> checks(const ui::TfrmColView &dialog)
{
    QList<bool> checked;
    for (int i = 0; i < testsupport::control<QListWidget>(&dialog, "chklst1")->count(); ++i)
        checked << (testsupport::control<QListWidget>(&dialog, "chklst1")->item(i)->checkState() == Qt::Checked);
    return checked;
}

} // namespace

class ColViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { data::setProgramDir(QString()); }

    void entriesFollowTheWidthsAtCreation();
    void saveShowsCheckedColumns_data();
    void saveShowsCheckedColumns();
    void leaveChangesNothing();
    void refusedWriteKeepsTheDialogOpen();
    void theLookupsOwnColumnsAreListedAfterTheThirteen();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_ini;
};

void ColViewTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    data::setProgramDir(m_dir->path());
    m_ini = m_dir->filePath(QStringLiteral("system.ini"));
}

void ColViewTest::entriesFollowTheWidthsAtCreation()
{
    ui::GoodsListView lv1;
    QVector<int> widths = data::goodsDesignWidths();
    widths[4] = 0;
    lv1.setColumnWidths(widths);
    ui::TfrmColView dialog(&lv1);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("显示隐藏列"));
    QCOMPARE(testsupport::control<QListWidget>(&dialog, "chklst1")->count(), data::goodsColumnCount);
    for (int i = 0; i < data::goodsColumnCount; ++i)
        QCOMPARE(testsupport::control<QListWidget>(&dialog, "chklst1")->item(i)->text(), data::goodsColumnCaptions().at(i));
    QCOMPARE(testsupport::control<QListWidget>(&dialog, "chklst1")->item(0)->text(), QStringLiteral("    货品编码"));
    QList<bool> expected(data::goodsColumnCount, true);
    expected[4] = false;
    QCOMPARE(checks(dialog), expected);

    // Widths applied later are not reflected in the entries.
    lv1.setColumnWidths(QVector<int>(data::goodsColumnCount, 0));
    QCOMPARE(checks(dialog), expected);
}

void ColViewTest::theLookupsOwnColumnsAreListedAfterTheThirteen()
{
    ui::GoodsListView lv1;
    lv1.setColumnWidths(data::goodsDesignWidths());
    data::GoodsRows rows({{QStringLiteral("goods_field_1"), QStringLiteral("产地"), false},
                          {QStringLiteral("goods_field_2"), QStringLiteral("等级"), false}});
    rows.append(QStringList{QStringLiteral("A001"), QStringLiteral("大米")});
    lv1.goodsModel()->replaceRows(std::move(rows));
    ui::TfrmColView dialog(&lv1);
    auto *list = testsupport::control<QListWidget>(&dialog, "chklst1");
    QCOMPARE(list->count(), data::goodsColumnCount + 2);
    QCOMPARE(list->item(data::goodsColumnCount)->text(), QStringLiteral("产地"));
    QCOMPARE(list->item(data::goodsColumnCount + 1)->text(), QStringLiteral("等级"));

    // 等级 hidden: the list follows, and system.ini keeps the thirteen as before.
    list->item(data::goodsColumnCount + 1)->setCheckState(Qt::Unchecked);
    testsupport::control<QPushButton>(&dialog, "btnSave")->click();
    QCOMPARE(lv1.listColumnWidth(data::goodsColumnCount + 1), 0);
    QVERIFY(lv1.listColumnWidth(data::goodsColumnCount) > 0);
    const QByteArray ini = fileBytes(m_ini);
    QVERIFY2(ini.contains("12=180") && !ini.contains("13="), ini.constData());
}

void ColViewTest::saveShowsCheckedColumns_data()
{
    QTest::addColumn<QList<int>>("unchecked");

    QTest::newRow("all checked") << QList<int>{};
    QTest::newRow("column 1 unchecked stays shown") << QList<int>{1};
    QTest::newRow("some unchecked") << QList<int>{0, 3, 7, 12};
    QTest::newRow("all unchecked") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
}

void ColViewTest::saveShowsCheckedColumns()
{
    QFETCH(QList<int>, unchecked);

    QVERIFY(putFile(m_ini, "[db]\r\nselztname=总店\r\n"));
    ui::GoodsListView lv1;
    ui::TfrmColView dialog(&lv1);
    for (int i : unchecked)
        testsupport::control<QListWidget>(&dialog, "chklst1")->item(i)->setCheckState(Qt::Unchecked);
    const QList<bool> before = checks(dialog);
    lv1.setListColumnWidth(2, 77);  // dragged by the clerk
    dialog.show();

    QTest::mouseClick(testsupport::control<QPushButton>(&dialog, "btnSave"), Qt::LeftButton);

    QVector<int> widths(data::goodsColumnCount, 180);
    for (int i : unchecked)
        widths[i] = 0;
    widths[1] = 350;
    QCOMPARE(lv1.columnWidths(), widths);
    QCOMPARE(lv1.isColumnHidden(1), false);
    QCOMPARE(fileBytes(m_ini), QByteArray("[db]\r\nselztname=总店\r\n") + colviewSection(widths));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    QVERIFY(!dialog.iniFile());
    QCOMPARE(checks(dialog), before);
}

void ColViewTest::leaveChangesNothing()
{
    ui::GoodsListView lv1;
    ui::TfrmColView dialog(&lv1);
    testsupport::control<QListWidget>(&dialog, "chklst1")->item(2)->setCheckState(Qt::Unchecked);
    testsupport::control<QListWidget>(&dialog, "chklst1")->item(5)->setCheckState(Qt::Unchecked);
    dialog.show();

    QTest::mouseClick(testsupport::control<QPushButton>(&dialog, "btnClose"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(lv1.columnWidths(), data::goodsDesignWidths());
    QVERIFY(!QFile::exists(m_ini));

    // The changed entries stay changed and are applied by the next "确定".
    dialog.show();
    QTest::mouseClick(testsupport::control<QPushButton>(&dialog, "btnSave"), Qt::LeftButton);
    QCOMPARE(lv1.listColumnWidth(2), 0);
    QCOMPARE(lv1.listColumnWidth(5), 0);
    QCOMPARE(lv1.listColumnWidth(6), 180);
}

void ColViewTest::refusedWriteKeepsTheDialogOpen()
{
    const QByteArray before("[colview]\r\n0=50\r\n");
    QVERIFY(putFile(m_ini, before));
    QVERIFY(QFile::setPermissions(m_ini, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                     | QFile::ReadOther | QFile::ExeOther));
    ui::GoodsListView lv1;
    ui::TfrmColView dialog(&lv1);
    dialog.show();

    QString failure;
    {
        const Unprivileged clerk;
        try {
            dialog.btnSaveClick();  // what a click on "确定" runs
        } catch (const data::Failure &f) {
            failure = f.message();
        }
    }
    QVERIFY_CHINESE_FIRST(failure);
    QVERIFY2(failure.startsWith(QStringLiteral("设置没有保存：Unable to write to %1，原因：").arg(m_ini)), qPrintable(failure));
    QVERIFY2(failure.contains(QStringLiteral("(Permission denied)")), qPrintable(failure));
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), 0);
    QVERIFY(!dialog.iniFile());
    QCOMPARE(fileBytes(m_ini), before);
    // The list shows the choice; the close sequence saves it again.
    QCOMPARE(lv1.listColumnWidth(0), 180);
    QCOMPARE(lv1.listColumnWidth(1), 350);
}

QTEST_MAIN(ColViewTest)
#include "tst_colview.moc"
