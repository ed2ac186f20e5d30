#pragma once

// The tables of one of the suite's account sets, without rows, as the demo generator and the
// test fixtures create them: l_goods, l_goodsunit, l_brand, p_order, p_ORDERDETAIL, s_order,
// s_ORDERDETAIL. Standard SQL, so SQLite and PostgreSQL both take it.
namespace tools {

inline constexpr char accountSetSchema[] =
    "create table l_goods(goodsid integer primary key, code varchar(40), name varchar(100), "
    "shortname varchar(60), specs varchar(60), barcode varchar(40), unitid integer, brandid integer);"
    "create table l_goodsunit(unitid integer primary key, unitname varchar(20), sprice numeric, "
    "lprice1 numeric, lprice2 numeric, lprice3 numeric, lprice4 numeric, lprice5 numeric);"
    "create table l_brand(brandid integer primary key, name varchar(60));"
    "create table p_order(billid integer primary key, billcode varchar(40));"
    "create table p_ORDERDETAIL(billid integer, goodsid integer);"
    "create table s_order(billid integer primary key, billcode varchar(40));"
    "create table s_ORDERDETAIL(billid integer, goodsid integer);";

} // namespace tools
