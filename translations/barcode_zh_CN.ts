<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Application</name>
    <message>
        <source>Unknown error</source>
        <translation>未知错误</translation>
    </message>
</context>
<context>
    <name>Barcode</name>
    <message>
        <source>Cannot encode &quot;%1&quot; as %2: %3</source>
        <translation>无法把“%1”编码为 %2：%3</translation>
    </message>
    <message>
        <source>%1 or %2 digits expected</source>
        <translation>应为 %1 位或 %2 位数字</translation>
    </message>
    <message>
        <source>no data</source>
        <translation>没有数据</translation>
    </message>
    <message>
        <source>Invalid check digit &apos;%1&apos;, expecting &apos;%2&apos;</source>
        <translation>校验位“%1”错误，应为“%2”</translation>
    </message>
    <message>
        <source>Unknown barcode type &quot;%1&quot;</source>
        <translation>未知的条码类型“%1”</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>内存不足</translation>
    </message>
    <message>
        <source>Auto (EAN/UPC or Code 128)</source>
        <translation>自动（EAN/UPC 或 Code 128）</translation>
    </message>
    <message>
        <source>%1 characters, more than any barcode holds</source>
        <translation>%1 个字符，超出任何条码能容纳的长度</translation>
    </message>
    <message>
        <source>QR Code (GS1 Digital Link)</source>
        <translation>QR 码（GS1 数字链接）</translation>
    </message>
    <message>
        <source>it holds the control character U+%1 at position %2</source>
        <translation>第 %2 个字符是控制字符 U+%1</translation>
    </message>
</context>
<context>
    <name>BarcodeCheck</name>
    <message>
        <source>%1 could not be read from the database</source>
        <translation>%1无法从数据库读取</translation>
    </message>
</context>
<context>
    <name>Cli</name>
    <message numerus="yes">
        <source>The barcodes of %n goods item(s) cannot be encoded:
%1
Nothing was printed; --skip-invalid prints the others.</source>
        <translation>
            <numerusform>以下 %n 个货品的条码无法编码：
%1
未打印任何标签；加 --skip-invalid 可打印其余货品。</numerusform>
        </translation>
    </message>
    <message>
        <source>Skipped, as their barcodes cannot be encoded:
%1</source>
        <translation>以下货品的条码无法编码，已跳过：
%1</translation>
    </message>
    <message>
        <source>No goods item is left to print.</source>
        <translation>没有可打印的货品。</translation>
    </message>
    <message>
        <source>%1 needs a value.</source>
        <translation>%1 需要一个值。</translation>
    </message>
    <message>
        <source>Give --pdf FILE, --printer NAME or both.</source>
        <translation>请给出 --pdf 文件、--printer 打印机，或两者都给出。</translation>
    </message>
    <message numerus="yes">
        <source>%n goods item(s) cannot be printed:
%1
Nothing was printed; --skip-invalid prints the others.</source>
        <translation>
            <numerusform>以下 %n 个货品不能打印：
%1
没有打印任何标签；加 --skip-invalid 可打印其余货品。</numerusform>
        </translation>
    </message>
    <message>
        <source>Skipped, as they cannot be printed:
%1</source>
        <translation>以下货品不能打印，已跳过：
%1</translation>
    </message>
    <message>
        <source>Skipped, as their barcodes do not read back from the printed image:
%1</source>
        <translation>以下标签的条码无法从打印图像中读回，已跳过：
%1</translation>
    </message>
    <message>
        <source>Warning: %1</source>
        <translation>警告：%1</translation>
    </message>
    <message>
        <source>The print run is not in the print history: %1</source>
        <translation>这次打印没有写入打印记录：%1</translation>
    </message>
    <message>
        <source>The print history has no run %1: --history lists them.</source>
        <translation>打印记录中没有编号为 %1 的记录，可用 --history 查看。</translation>
    </message>
    <message>
        <source>The print run %1 has no goods item with the code &quot;%2&quot;.</source>
        <translation>打印记录 %1 中没有货品编码为“%2”的货品。</translation>
    </message>
    <message>
        <source>Unknown option &quot;%1&quot;.</source>
        <translation>未知选项“%1”。</translation>
    </message>
    <message>
        <source>The program takes no argument &quot;%1&quot; here.</source>
        <translation>程序在这里不接受参数“%1”。</translation>
    </message>
    <message>
        <source>Unknown look-up kind &quot;%1&quot;: use one of %2.</source>
        <translation>未知的查询类型“%1”：请使用 %2 之一。</translation>
    </message>
    <message>
        <source>usage: barcode-labels [--encipher TEXT | --decipher HEX]   (TEXT or HEX &quot;-&quot;: one line of standard input)
       barcode-labels --lookup KIND TEXT
       barcode-labels --print KIND TEXT [--template NAME] [--copies N|order] [--skip-invalid]
                      [--pdf FILE] [--printer NAME] [--no-wait] [--force-media] [--set NAME=VALUE]...
       barcode-labels --history [TEXT]         (the last print runs; TEXT: goods or order)
       barcode-labels --reprint ID [--goods CODE[,CODE...]] [--today] [--template NAME]
                      [--printer NAME] [--pdf FILE]
       barcode-labels --templates | --init-shared-store | --publish NAME
       barcode-labels --export-template NAME FILE
       barcode-labels --import-template FILE NAME [--base REVISION]
       barcode-labels --paths | --version | --help
KIND is one of barcode, code, name, purchase, sales, changed (TEXT &quot;&quot;: the goods whose price
changed since their last label).
--set gives a field the template asks for at printing, such as --set 批号=A01.
--paths tells which settings and template files are used, and why. Without arguments the
program opens its window.
</source>
        <translation>用法：barcode-labels [--encipher 文本 | --decipher 十六进制]   （文本或十六进制为“-”时：从标准输入读一行）
      barcode-labels --lookup 类型 文本
      barcode-labels --print 类型 文本 [--template 模板名] [--copies 份数|order] [--skip-invalid]
                     [--pdf 文件] [--printer 打印机] [--no-wait] [--force-media] [--set 名称=值]...
      barcode-labels --history [文本]         （最近的打印记录；文本：货品或订单）
      barcode-labels --reprint 编号 [--goods 货品编码[,货品编码...]] [--today] [--template 模板名]
                     [--printer 打印机] [--pdf 文件]
      barcode-labels --templates | --init-shared-store | --publish 模板名
      barcode-labels --export-template 模板名 文件
      barcode-labels --import-template 文件 模板名 [--base 版本号]
      barcode-labels --paths | --version | --help
类型为 barcode（条码）、code（货品编码）、name（货品名称）、purchase（采购订单）、sales（销售订单）、
changed（变价商品，文本为 &quot;&quot;：上次打印标签后售价变了的货品）之一。
--set 给出模板要求打印时填写的字段，如 --set 批号=A01。
--paths 说明程序使用哪些设置文件和模板文件，以及原因。不带参数时打开程序窗口。
</translation>
    </message>
    <message>
        <source>Skipped, as their barcodes are too fine for the printer:
%1</source>
        <translation>已跳过，因为它们的条码对打印机来说太细：
%1</translation>
    </message>
</context>
<context>
    <name>CodePage</name>
    <message>
        <source>Unknown code page &quot;%1&quot;</source>
        <translation>未知的代码页“%1”</translation>
    </message>
    <message>
        <source>Code page &quot;%1&quot; does not hold ASCII as ASCII</source>
        <translation>代码页“%1”不能原样表示 ASCII 字符</translation>
    </message>
</context>
<context>
    <name>Database</name>
    <message>
        <source>The query cannot run: its connection is closed.</source>
        <translation>查询无法执行：其数据库连接已关闭。</translation>
    </message>
    <message>
        <source>The query cannot run: it has no connection.</source>
        <translation>查询无法执行：没有数据库连接。</translation>
    </message>
    <message>
        <source>The query is not open.</source>
        <translation>查询未打开。</translation>
    </message>
    <message>
        <source>The query has no column %1.</source>
        <translation>查询结果没有第 %1 列。</translation>
    </message>
    <message>
        <source>The query has no column named &quot;%1&quot;.</source>
        <translation>查询结果没有名为“%1”的列。</translation>
    </message>
    <message>
        <source>The query has no current row.</source>
        <translation>查询结果没有当前行。</translation>
    </message>
    <message>
        <source>The value &quot;%1&quot; of column &quot;%2&quot; is not a number.</source>
        <translation>列“%2”的值“%1”不是数字。</translation>
    </message>
    <message>
        <source>The transaction cannot start: the connection is closed.</source>
        <translation>事务无法开始：数据库连接已关闭。</translation>
    </message>
    <message>
        <source>The transaction was lost: the connection closed during it.</source>
        <translation>事务已丢失：其间数据库连接已关闭。</translation>
    </message>
    <message>
        <source>A query value could not be bound.</source>
        <translation>无法绑定查询参数。</translation>
    </message>
    <message>
        <source>No statement could be allocated.</source>
        <translation>无法分配查询语句。</translation>
    </message>
    <message>
        <source>The query could not be prepared.</source>
        <translation>无法准备查询。</translation>
    </message>
    <message>
        <source>The query failed.</source>
        <translation>查询失败。</translation>
    </message>
    <message>
        <source>The query&apos;s columns could not be read.</source>
        <translation>无法读取查询结果的列。</translation>
    </message>
    <message>
        <source>The next row could not be read.</source>
        <translation>无法读取下一行数据。</translation>
    </message>
    <message>
        <source>A value could not be read.</source>
        <translation>无法读取数据值。</translation>
    </message>
    <message>
        <source>The ODBC driver manager could not be started.</source>
        <translation>无法启动 ODBC 驱动程序管理器。</translation>
    </message>
    <message>
        <source>No ODBC connection could be allocated.</source>
        <translation>无法分配 ODBC 连接。</translation>
    </message>
    <message>
        <source>The connection failed.</source>
        <translation>连接数据库失败。</translation>
    </message>
    <message>
        <source>The number of rows affected could not be read.</source>
        <translation>无法读取受影响的行数。</translation>
    </message>
    <message>
        <source>The transaction mode could not be changed.</source>
        <translation>无法更改事务模式。</translation>
    </message>
    <message>
        <source>The transaction could not be ended.</source>
        <translation>无法结束事务。</translation>
    </message>
    <message>
        <source>A value of the column &quot;%1&quot; is longer than the column declares, so it could not be read.</source>
        <translation>列“%1”中有一个值比该列声明的长度更长，无法读取。</translation>
    </message>
    <message>
        <source>The connection is not open.</source>
        <translation>数据库连接没有打开。</translation>
    </message>
</context>
<context>
    <name>DesignSupport</name>
    <message>
        <source>Line</source>
        <translation>直线</translation>
    </message>
    <message>
        <source>Box</source>
        <translation>矩形</translation>
    </message>
    <message>
        <source>Ellipse</source>
        <translation>椭圆</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>图片</translation>
    </message>
    <message>
        <source>Barcode</source>
        <translation>条码</translation>
    </message>
    <message>
        <source>Field</source>
        <translation>字段</translation>
    </message>
    <message>
        <source>Merge</source>
        <translation>合并文本</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>文本</translation>
    </message>
    <message>
        <source>Control</source>
        <translation>控件</translation>
    </message>
</context>
<context>
    <name>DialogSeam</name>
    <message>
        <source>No dialog service is installed.</source>
        <translation>没有安装对话框服务。</translation>
    </message>
</context>
<context>
    <name>DirectPrinter</name>
    <message>
        <source>the printer refused the connection</source>
        <translation>打印机拒绝了连接</translation>
    </message>
    <message>
        <source>the printer broke the connection off</source>
        <translation>打印机中断了连接</translation>
    </message>
    <message>
        <source>the printer does not answer</source>
        <translation>打印机没有响应</translation>
    </message>
    <message>
        <source>the printer&apos;s network cannot be reached</source>
        <translation>无法访问打印机所在的网络</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; cannot print now: %2. Nothing was sent.</source>
        <translation>打印机“%1”现在无法打印：%2。未发送任何内容。</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; cannot be reached: %2. Nothing was sent.</source>
        <translation>无法连接打印机“%1”：%2。未发送任何内容。</translation>
    </message>
    <message>
        <source>the printer closed the connection</source>
        <translation>打印机关闭了连接</translation>
    </message>
    <message numerus="yes">
        <source>the printer took nothing more within %n second(s)</source>
        <translation>
            <numerusform>打印机在 %n 秒内没有再接收任何数据</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The printer &quot;%1&quot; did not confirm the job within %n second(s): all %2 bytes of its %3 labels were sent, but whether the printer took them is not known.</source>
        <translation>
            <numerusform>打印机“%1”在 %n 秒内没有确认收到作业：%3 张标签的 %2 字节已全部发出，但不知道打印机是否收到。</numerusform>
        </translation>
    </message>
    <message>
        <source>It had acknowledged %1 bytes, the commands of %2 of %3 labels; what it took may not all have printed.</source>
        <translation>打印机确认收到了 %1 字节，即 %3 张标签中 %2 张的指令；它收到的这些标签不一定都已打印出来。</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; did not take the whole job: %2. %3</source>
        <translation>打印机“%1”没有收完整个作业：%2。%3</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; answers its status query with more than %2 bytes, which no %3 printer does. Nothing was sent.</source>
        <translation>打印机“%1”对状态查询的应答超过 %2 字节，%3 打印机不会这样应答。未发送任何内容。</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; answered a status query after the job with more than %2 bytes, which no %3 printer does; whether its %4 labels printed is not known.</source>
        <translation>作业发送完后，打印机“%1”对状态查询的应答超过 %2 字节，%3 打印机不会这样应答；不知道这 %4 张标签是否已打印。</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; took all %2 bytes of its %3 labels, but then gave no status answer that tells what it printed, so whether they printed is not known.</source>
        <translation>打印机“%1”收下了 %3 张标签的全部 %2 字节，但之后没有给出说明打印情况的状态应答，所以不知道这些标签是否已打印。</translation>
    </message>
    <message numerus="yes">
        <source>The printer &quot;%1&quot; printed no label for %n second(s): it printed %2 of the %3 labels, and %4 still wait in it.</source>
        <translation>
            <numerusform>打印机“%1”已有 %n 秒没有打印标签：%3 张标签中它已打印 %2 张，还有 %4 张在打印机里等待。</numerusform>
        </translation>
    </message>
    <message>
        <source>it sent more than %1 bytes where a status answer was due</source>
        <translation>在应答状态查询时它发来了超过 %1 字节</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; stopped: %2. It printed %3 of the %4 labels; the last %5, labels %6 to %4, did not print.</source>
        <translation>打印机“%1”已停止：%2。%4 张标签中它已打印 %3 张，最后 %5 张（第 %6 张到第 %4 张）没有打印。</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; stopped: %2. It printed %3 of the %4 labels; the last, label %4, did not print.</source>
        <translation>打印机“%1”已停止：%2。%4 张标签中它已打印 %3 张，最后一张（第 %4 张）没有打印。</translation>
    </message>
</context>
<context>
    <name>GoodsFields</name>
    <message>
        <source>The goods field &quot;%1=%2&quot; in %3 [goods fields] cannot be used: %4</source>
        <translation>%3 的 [goods fields] 中的货品字段“%1=%2”不能使用：%4</translation>
    </message>
    <message>
        <source>a field name has 1 to 32 characters and no [ ] or #.</source>
        <translation>字段名为 1 到 32 个字符，不能含 [ ] 或 #。</translation>
    </message>
    <message>
        <source>the program fills this field itself; give another name.</source>
        <translation>这个字段由程序自己填写，请换一个名字。</translation>
    </message>
    <message>
        <source>give the column as l_goods.NAME, l_goodsunit.NAME or l_brand.NAME, the name of letters, digits and _ only.</source>
        <translation>请写成 l_goods.列名、l_goodsunit.列名 或 l_brand.列名，列名只能含字母、数字和 _。</translation>
    </message>
    <message>
        <source>the name is given twice.</source>
        <translation>这个名字出现了两次。</translation>
    </message>
    <message>
        <source>at most %1 goods fields can be mapped.</source>
        <translation>最多只能设置 %1 个货品字段。</translation>
    </message>
    <message>
        <source>The account set has no column %1.%2, which the goods field &quot;%3&quot; in %4 [goods fields] names. Correct or remove that line, then connect again.</source>
        <translation>帐套中没有列 %1.%2，而 %4 的 [goods fields] 中的货品字段“%3”用到了它。请改正或删除这一行，再重新连接。</translation>
    </message>
</context>
<context>
    <name>GoodsRow</name>
    <message>
        <source>Goods item &quot;%1 %2&quot;: its %3 &quot;%4&quot; cannot be read; the item is listed with it empty and cannot be printed.</source>
        <translation>货品“%1 %2”的%3“%4”无法读取：该货品照常列出，此项为空，不能打印。请在帐套中改正此值。</translation>
    </message>
    <message numerus="yes">
        <source>%n value(s) of the look-up cannot be read:</source>
        <translation>
            <numerusform>有 %n 个值无法读取：</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>… and %n more.</source>
        <translation>
            <numerusform>…… 另有 %n 个。</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>GoodsRows</name>
    <message>
        <source>A goods list has at most %1 columns, not %2.</source>
        <translation>货品列表最多 %1 列，不能有 %2 列。</translation>
    </message>
    <message>
        <source>A goods row is too long to be listed.</source>
        <translation>货品行太长，无法列出。</translation>
    </message>
</context>
<context>
    <name>Gs1</name>
    <message>
        <source>a GTIN has 8, 12, 13 or 14 digits</source>
        <translation>GTIN 应为 8、12、13 或 14 位数字</translation>
    </message>
    <message>
        <source>the check digit is %1, not %2</source>
        <translation>校验位应为 %1，不是 %2</translation>
    </message>
    <message>
        <source>a date is written 2027-07-03 (or YYMMDD)</source>
        <translation>日期应写成 2027-07-03（或 YYMMDD）</translation>
    </message>
    <message>
        <source>1 to 20 letters, digits or GS1&apos;s punctuation</source>
        <translation>应为 1 到 20 个字母、数字或 GS1 允许的标点</translation>
    </message>
    <message>
        <source>a net weight in kilograms below 1000, such as 1.250</source>
        <translation>应为小于 1000 的净重公斤数，如 1.250</translation>
    </message>
    <message>
        <source>The GS1 barcode text &quot;%1&quot; does not start with an application identifier such as (01).</source>
        <translation>GS1 条码文本“%1”没有以 (01) 这样的应用标识符开头。</translation>
    </message>
    <message>
        <source>The application identifier (%1) is not one this program writes: use (01), (10), (11), (17), (21) or (3103).</source>
        <translation>本程序不支持应用标识符 (%1)：请使用 (01)、(10)、(11)、(17)、(21) 或 (3103)。</translation>
    </message>
    <message>
        <source>The field of %1 is empty.</source>
        <translation>%1 的字段为空。</translation>
    </message>
    <message>
        <source>The value &quot;%1&quot; of %2 is not valid: %3.</source>
        <translation>%2 的值“%1”不正确：%3。</translation>
    </message>
    <message>
        <source>A GS1 Digital Link starts with the GTIN (01): &quot;%1&quot;.</source>
        <translation>GS1 数字链接必须以 GTIN (01) 开头：“%1”。</translation>
    </message>
</context>
<context>
    <name>Gs1Standing</name>
    <message>
        <source>the bars are %1 mm high, GS1 asks for %2 mm</source>
        <translation>条高 %1 mm，GS1 要求 %2 mm</translation>
    </message>
    <message>
        <source>the quiet zone on the left is %1 mm, GS1 asks for %2 mm</source>
        <translation>左侧空白区 %1 mm，GS1 要求 %2 mm</translation>
    </message>
    <message>
        <source>the quiet zone on the right is %1 mm, GS1 asks for %2 mm</source>
        <translation>右侧空白区 %1 mm，GS1 要求 %2 mm</translation>
    </message>
    <message>
        <source>the module of %1 mm is wider than GS1&apos;s 0.660 mm</source>
        <translation>模块 %1 mm 大于 GS1 规定的 0.660 mm</translation>
    </message>
    <message>
        <source>the module of %1 mm is below GS1&apos;s 0.264 mm, allowed for thermal printers only</source>
        <translation>模块 %1 mm 小于 GS1 规定的 0.264 mm，仅在热敏打印的例外下允许</translation>
    </message>
    <message>
        <source>the module of %1 mm is below GS1&apos;s 0.264 mm</source>
        <translation>模块 %1 mm 小于 GS1 规定的 0.264 mm</translation>
    </message>
    <message>
        <source>%1: %2 dot(s) a module (%3 mm at %4 dpi)</source>
        <translation>%1：每模块 %2 点（%3 mm，%4 dpi）</translation>
    </message>
    <message>
        <source>%1: %2 dot(s) a module (%3 mm at %4 dpi), GS1 %5</source>
        <translation>%1：每模块 %2 点（%3 mm，%4 dpi），GS1 %5</translation>
    </message>
    <message>
        <source>%1: %2 dot(s) a module (%3 mm at %4 dpi), GS1 %5 (%6)</source>
        <translation>%1：每模块 %2 点（%3 mm，%4 dpi），GS1 %5（%6）</translation>
    </message>
</context>
<context>
    <name>InstallSettings</name>
    <message>
        <source>Unknown encryption &quot;%1&quot; in %2: use off, request or require</source>
        <translation>%2 中的加密设置“%1”无法识别：请使用 off、request 或 require</translation>
    </message>
    <message>
        <source>Unknown code page &quot;%1&quot; in %2</source>
        <translation>%2 中的代码页“%1”无法识别</translation>
    </message>
    <message>
        <source>Unknown trust_server_certificate &quot;%1&quot; in %2: use yes or no</source>
        <translation>%2 中的 trust_server_certificate “%1”无法识别：请填 yes 或 no</translation>
    </message>
    <message>
        <source>odbc_driver in %1</source>
        <translation>%1 中的 odbc_driver</translation>
    </message>
</context>
<context>
    <name>LabelFields</name>
    <message>
        <source>The unit_basis &quot;%1&quot; in %2 [price_tag] cannot be read: give an amount such as 500g, 1kg or 100ml.</source>
        <translation>无法识别 %2 的 [price_tag] 中的 unit_basis“%1”：请写成 500g、1kg 或 100ml 这样的数量。</translation>
    </message>
    <message>
        <source>--set takes NAME=VALUE, not &quot;%1&quot;.</source>
        <translation>--set 的写法是 名称=值，不是“%1”。</translation>
    </message>
</context>
<context>
    <name>LabelReport</name>
    <message>
        <source>No label record is being appended: field &quot;%1&quot; cannot be set.</source>
        <translation>没有正在添加的标签记录：无法设置字段“%1”。</translation>
    </message>
    <message>
        <source>Too many labels: one print run takes at most %1 labels.</source>
        <translation>标签太多：一次最多打印 %1 张标签。</translation>
    </message>
    <message>
        <source>Unknown control kind %1.</source>
        <translation>未知的控件类型 %1。</translation>
    </message>
    <message>
        <source>Label %1: the barcode &quot;%2&quot; cannot be printed: %3</source>
        <translation>第 %1 张标签：条码“%2”无法打印：%3</translation>
    </message>
    <message>
        <source>The barcode &quot;%1&quot; of the goods %2 cannot be printed: %3</source>
        <translation>货品 %2 的条码“%1”无法打印：%3</translation>
    </message>
    <message>
        <source>There is no device to print the labels on.</source>
        <translation>没有可打印标签的设备。</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; cannot print.</source>
        <translation>打印机“%1”无法打印。</translation>
    </message>
    <message>
        <source>The labels cannot be painted on this device.</source>
        <translation>标签无法在此设备上绘制。</translation>
    </message>
    <message>
        <source>A new page could not be started on the device.</source>
        <translation>无法在设备上开始新的一页。</translation>
    </message>
    <message>
        <source>The labels cannot be laid out without a resolution.</source>
        <translation>没有分辨率，无法排版标签。</translation>
    </message>
    <message>
        <source>The page of %1 × %2 dots is too large to print as an image.</source>
        <translation>%1 × %2 点的页面太大，无法作为图像打印。</translation>
    </message>
    <message>
        <source>The PDF file &quot;%1&quot; cannot be written: %2</source>
        <translation>无法写入 PDF 文件“%1”：%2</translation>
    </message>
    <message>
        <source>%1

Print anyway?</source>
        <translation>%1

仍要打印吗？</translation>
    </message>
    <message>
        <source>There is no page %1 of the labels.</source>
        <translation>标签没有第 %1 页。</translation>
    </message>
    <message>
        <source>No printing is installed: the labels cannot be printed.</source>
        <translation>没有安装打印功能：无法打印标签。</translation>
    </message>
</context>
<context>
    <name>LabelStock</name>
    <message>
        <source>more than %1 elements</source>
        <translation>元素超过 %1 个</translation>
    </message>
    <message>
        <source>elements nested deeper than %1</source>
        <translation>元素嵌套超过 %1 层</translation>
    </message>
    <message>
        <source>%1=&quot;%2&quot; is not a length of the label stock</source>
        <translation>%1=“%2”不是有效的标签纸尺寸</translation>
    </message>
    <message>
        <source>%1=&quot;%2&quot; must be a whole number from 1 to %3</source>
        <translation>%1=“%2”必须是 1 到 %3 之间的整数</translation>
    </message>
    <message>
        <source>%1, line %2: %3</source>
        <translation>%1，第 %2 行：%3</translation>
    </message>
    <message>
        <source>the label of %1 has no size</source>
        <translation>%1 的标签没有尺寸</translation>
    </message>
    <message>
        <source>the template %1 names no paper size</source>
        <translation>标签纸 %1 没有给出纸张尺寸</translation>
    </message>
    <message>
        <source>the paper size &quot;%1&quot; of %2 is not known</source>
        <translation>%2 的纸张尺寸“%1”不认识</translation>
    </message>
    <message>
        <source>a template without a product code</source>
        <translation>有一个标签纸没有型号</translation>
    </message>
    <message>
        <source>the template %1 has no label</source>
        <translation>标签纸 %1 中没有标签</translation>
    </message>
    <message>
        <source>this is not a file of label templates (root element %1)</source>
        <translation>这不是标签纸目录文件（根元素为 %1）</translation>
    </message>
    <message>
        <source>a template inside the template %1</source>
        <translation>标签纸 %1 中又嵌套了标签纸</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>文件是空的</translation>
    </message>
    <message>
        <source>%1 is given as the same as %2, which the catalogue does not hold</source>
        <translation>%1 标为与 %2 相同，但目录中没有 %2</translation>
    </message>
    <message>
        <source>%1 cannot be read</source>
        <translation>无法读取 %1</translation>
    </message>
    <message>
        <source>Thermal roll label %1 × %2 mm</source>
        <translation>热敏卷标 %1 × %2 毫米</translation>
    </message>
</context>
<context>
    <name>OrderQuantity</name>
    <message>
        <source>The quantity column &quot;%1&quot; in %2 [orders] is not a column name: use letters, digits and _ only.</source>
        <translation>%2 的 [orders] 中的数量列“%1”不是列名：只能用字母、数字和 _。</translation>
    </message>
    <message>
        <source>The order line of %1 has no quantity.</source>
        <translation>%1 的订单行没有数量。</translation>
    </message>
    <message>
        <source>The order quantity &quot;%1&quot; of %2 is not a whole number of at least 0.</source>
        <translation>%2 的订单数量“%1”不是大于或等于 0 的整数。</translation>
    </message>
</context>
<context>
    <name>PrintHistory</name>
    <message>
        <source>The print run %1 has no goods item %2.</source>
        <translation>打印记录 %1 中没有第 %2 个货品。</translation>
    </message>
    <message>
        <source>These goods are no longer found by %1 in the account set %2, so they cannot be printed with today&apos;s data:
%3</source>
        <translation>在帐套“%2”中按%1已查不到以下货品，无法按今天的数据打印：
%3</translation>
    </message>
    <message>
        <source>The print run&apos;s look-up &quot;%1&quot; is not known.</source>
        <translation>打印记录中的查询方式“%1”不认识。</translation>
    </message>
    <message>
        <source>The history setting keep_days=%1 in %2 is not valid: give the days to keep, 1 to 36500.</source>
        <translation>%2 中的打印记录设置 keep_days=%1 无效：请填写保留的天数，1 到 36500。</translation>
    </message>
</context>
<context>
    <name>PrintJob</name>
    <message>
        <source>no goods</source>
        <translation>（无货品）</translation>
    </message>
    <message>
        <source>, </source>
        <translation>、</translation>
    </message>
    <message numerus="yes">
        <source>%1 and %n more</source>
        <translation>
            <numerusform>%1 等另外 %n 种</numerusform>
        </translation>
    </message>
    <message>
        <source>CUPS gives no reason</source>
        <translation>CUPS 没有给出原因</translation>
    </message>
    <message>
        <source>The template &quot;%1&quot; is a sheet of %2 × %3 mm, but the printer &quot;%4&quot; is a label printer fed from a roll; the labels of %5 would waste the roll. Choose a roll template or a sheet printer.</source>
        <translation>模板“%1”是 %2 × %3 毫米的整张纸，而打印机“%4”是卷纸标签打印机；打印 %5 的标签会浪费标签卷。请选择卷纸模板或普通纸张打印机。</translation>
    </message>
    <message>
        <source>The label of the template &quot;%1&quot; (%2 × %3 mm) is larger than the largest media of the printer &quot;%4&quot; (%5 × %6 mm), for the labels of %7.</source>
        <translation>模板“%1”的标签（%2 × %3 毫米）大于打印机“%4”的最大纸张（%5 × %6 毫米），无法打印 %7 的标签。</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; has no media of %2 × %3 mm for the labels of the template &quot;%4&quot; (%5).</source>
        <translation>打印机“%1”没有 %2 × %3 毫米的纸张，无法打印模板“%4”的标签（%5）。</translation>
    </message>
    <message>
        <source>The darkness %1 set for the printer &quot;%2&quot; is beyond what %3 printers take (0–%4); the template &quot;%5&quot; was not printed.</source>
        <translation>为打印机“%2”设置的浓度 %1 超出了 %3 打印机的范围（0–%4）；模板“%5”未打印。</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; did not print job %2: the printing system aborted it (%3).</source>
        <translation>打印机“%1”没有打印作业 %2：打印系统中止了该作业（%3）。</translation>
    </message>
    <message>
        <source>Job %2 on the printer &quot;%1&quot; was cancelled (%3).</source>
        <translation>打印机“%1”上的作业 %2 已被取消（%3）。</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; stopped before job %2 was printed (%3). The job waits in the queue and prints when the printer is started again.</source>
        <translation>打印机“%1”在作业 %2 打印完之前停止了（%3）。作业仍在打印队列中，打印机重新启动后会继续打印。</translation>
    </message>
    <message numerus="yes">
        <source>Job %2 on the printer &quot;%1&quot; had not ended after %n second(s) (%3). It stays in the queue.</source>
        <translation>
            <numerusform>打印机“%1”上的作业 %2 在 %n 秒后仍未结束（%3）。作业仍在打印队列中。</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 of %2 labels were printed.</source>
        <translation>%2 张标签中已打印 %1 张。</translation>
    </message>
    <message>
        <source>How many of its %1 labels were printed is not known.</source>
        <translation>不知道作业的 %1 张标签中已打印了多少张。</translation>
    </message>
    <message>
        <source>The printing system no longer knows job %2 on the printer &quot;%1&quot;, so how it ended is not known (it may be set to keep no job history).</source>
        <translation>打印系统已不再记录打印机“%1”上的作业 %2，无法得知它是如何结束的（打印系统可能设置为不保留作业记录）。</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; reports %2, which no printer has; nothing is printed on it. Check its driver or the printer&apos;s own settings.</source>
        <translation>打印机“%1”报告的%2不可能属于任何打印机，不会在它上面打印。请检查它的驱动程序或打印机本身的设置。</translation>
    </message>
    <message>
        <source>%1
The first %2 labels of the run had already gone to the printer &quot;%3&quot; and may print.</source>
        <translation>%1
这批标签的前 %2 张已经发送到打印机“%3”，可能会打印出来。</translation>
    </message>
</context>
<context>
    <name>PrinterStatus</name>
    <message>
        <source>out of paper</source>
        <translation>缺纸</translation>
    </message>
    <message>
        <source>print head open</source>
        <translation>打印头打开</translation>
    </message>
    <message>
        <source>out of ribbon</source>
        <translation>碳带用完</translation>
    </message>
    <message>
        <source>paused</source>
        <translation>已暂停</translation>
    </message>
    <message>
        <source>paper jam</source>
        <translation>卡纸</translation>
    </message>
    <message>
        <source>printer error</source>
        <translation>打印机故障</translation>
    </message>
    <message>
        <source>paper running low</source>
        <translation>纸将用完</translation>
    </message>
    <message>
        <source>cover open</source>
        <translation>机盖打开</translation>
    </message>
    <message>
        <source>ribbon running low</source>
        <translation>碳带将用完</translation>
    </message>
    <message>
        <source>out of toner</source>
        <translation>墨粉用完</translation>
    </message>
    <message>
        <source>offline</source>
        <translation>脱机</translation>
    </message>
    <message>
        <source>switched off</source>
        <translation>已关机</translation>
    </message>
    <message>
        <source>the printer does not answer</source>
        <translation>打印机没有响应</translation>
    </message>
    <message>
        <source>connecting to the printer</source>
        <translation>正在连接打印机</translation>
    </message>
    <message>
        <source>output tray full</source>
        <translation>出纸口已满</translation>
    </message>
    <message>
        <source>paper tray missing</source>
        <translation>缺少纸盒</translation>
    </message>
    <message>
        <source>the print queue is full</source>
        <translation>打印队列已满</translation>
    </message>
    <message>
        <source>the printing system lacks a filter for the job</source>
        <translation>打印系统缺少处理该作业的过滤程序</translation>
    </message>
    <message>
        <source>aborted by the printing system</source>
        <translation>被打印系统中止</translation>
    </message>
    <message>
        <source>cancelled by a user</source>
        <translation>被用户取消</translation>
    </message>
    <message>
        <source>cancelled at the printer</source>
        <translation>在打印机上被取消</translation>
    </message>
    <message>
        <source>the printer could not read the job</source>
        <translation>打印机无法读取该作业</translation>
    </message>
    <message>
        <source>held in the queue</source>
        <translation>在打印队列中被挂起</translation>
    </message>
    <message>
        <source>, </source>
        <translation>、</translation>
    </message>
</context>
<context>
    <name>Printing</name>
    <message>
        <source>No printer is chosen. The printers are: %1</source>
        <translation>没有选择打印机。可用的打印机：%1</translation>
    </message>
    <message>
        <source>There is no printer &quot;%1&quot;. The printers are: %2</source>
        <translation>没有打印机“%1”。可用的打印机：%2</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; is stopped.</source>
        <translation>打印机“%1”已停止。</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; is stopped: %2</source>
        <translation>打印机“%1”已停止：%2</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; does not accept jobs.</source>
        <translation>打印机“%1”不接受打印作业。</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; does not accept jobs: %2</source>
        <translation>打印机“%1”不接受打印作业：%2</translation>
    </message>
    <message>
        <source>There is no printer &quot;%1&quot;.</source>
        <translation>没有打印机“%1”。</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; refused the job: %2</source>
        <translation>打印机“%1”拒绝了打印作业：%2</translation>
    </message>
    <message>
        <source>The printer address &quot;%1&quot; is not of the form socket://host:port.</source>
        <translation>打印机地址“%1”不是 socket://主机:端口 的形式。</translation>
    </message>
    <message>
        <source>The barcode &quot;%1&quot; (%2)</source>
        <translation>条码“%1”（%2）</translation>
    </message>
    <message>
        <source>The barcode &quot;%1&quot; (%2) of the goods %3</source>
        <translation>货品 %3 的条码“%1”（%2）</translation>
    </message>
    <message>
        <source>%1 cannot be printed readably with the template &quot;%2&quot; at %3 dpi: its smallest readable module is %4 dots, which needs a barcode %5 mm wide, but the template gives it %6 mm.</source>
        <translation>%1 用模板“%2”在 %3 dpi 下无法打印成可扫描的条码：最小可读模块为 %4 点，条码需要 %5 毫米宽，模板只给了 %6 毫米。</translation>
    </message>
    <message>
        <source>The printer setting %1=%2 in %3 is not valid.</source>
        <translation>%3 中的打印机设置 %1=%2 无效。</translation>
    </message>
    <message>
        <source>The PDF file &quot;%1&quot; cannot be written: %2</source>
        <translation>无法写入 PDF 文件“%1”：%2</translation>
    </message>
    <message>
        <source>The darkness %1 is beyond what %2 printers take (0–%3).</source>
        <translation>浓度 %1 超出了 %2 打印机的范围（0–%3）。</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot;: %2</source>
        <translation>打印机“%1”：%2</translation>
    </message>
    <message>
        <source>The labels cannot be written: %1</source>
        <translation>无法写出标签：%1</translation>
    </message>
    <message>
        <source>no printer is set up on this computer (add one in the printing system first).</source>
        <translation>本机没有设置任何打印机（请先在打印系统中添加打印机）。</translation>
    </message>
    <message>
        <source>no printing system is installed on this computer. Install the package cups (the CUPS printing system), then add the printer; PDF files and label printers at socket:// print without it.</source>
        <translation>本机没有安装打印系统。请安装软件包 cups（CUPS 打印系统），然后添加打印机；打印到 PDF 文件和 socket:// 标签打印机不需要它。</translation>
    </message>
    <message>
        <source>the printing system (CUPS) of this computer is not running. Start it (systemctl start cups).</source>
        <translation>本机的打印系统（CUPS）没有运行。请启动它（systemctl start cups）。</translation>
    </message>
    <message>
        <source>the printing system at &quot;%1&quot; cannot be reached (CUPS_SERVER or /etc/cups/client.conf names it).</source>
        <translation>无法连接打印系统“%1”（由 CUPS_SERVER 或 /etc/cups/client.conf 指定）。</translation>
    </message>
    <message>
        <source>There is no printer to print on: %1</source>
        <translation>没有可以打印的打印机：%1</translation>
    </message>
    <message>
        <source>There is no printer &quot;%1&quot;: %2</source>
        <translation>没有打印机“%1”：%2</translation>
    </message>
    <message>
        <source>a resolution of %1 × %2 dots per %3</source>
        <translation>分辨率为每%3 %1 × %2 点</translation>
    </message>
    <message>
        <source>centimetre</source>
        <translation>厘米</translation>
    </message>
    <message>
        <source>inch</source>
        <translation>英寸</translation>
    </message>
    <message>
        <source>%1 media sizes</source>
        <translation>%1 种纸张尺寸</translation>
    </message>
    <message>
        <source>a media size that is negative or longer than %1 m</source>
        <translation>纸张尺寸为负数或超过 %1 米</translation>
    </message>
    <message>
        <source>a resolution in units %1, which are neither per inch nor per centimetre</source>
        <translation>分辨率的单位 %1 既不是每英寸也不是每厘米</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>选择图片</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>图片 (*.png *.jpg *.jpeg *.bmp *.gif)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReadBack</name>
    <message>
        <source>label %1: %2 %3 does not read back</source>
        <translation>第 %1 张标签：%2 %3 无法读回</translation>
    </message>
    <message>
        <source>label %1: %2 %3 reads back as &quot;%4&quot;</source>
        <translation>第 %1 张标签：%2 %3 读回为“%4”</translation>
    </message>
    <message>
        <source>%1: %2 %3 does not read back</source>
        <translation>%1：%2 %3 无法读回</translation>
    </message>
    <message>
        <source>%1: %2 %3 reads back as &quot;%4&quot;</source>
        <translation>%1：%2 %3 读回为“%4”</translation>
    </message>
    <message numerus="yes">
        <source>The barcodes of %n label(s) of the template &quot;%1&quot; do not read back from the printed image (covered, cut or too small for the printer&apos;s dots):
%2
Nothing was printed.</source>
        <translation>
            <numerusform>模板“%1”中有 %n 张标签的条码无法从打印图像中读回（被遮挡、被裁切或对打印机的点阵来说太小）：
%2
未打印任何标签。</numerusform>
        </translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; moves every label %2 mm across and %3 mm down (its offset in the printer settings), which cuts these barcodes at the label&apos;s edge. %4</source>
        <translation>打印机“%1”把每张标签向右移 %2 mm、向下移 %3 mm（打印机设置中的偏移），这些条码因此被标签边缘截断。%4</translation>
    </message>
    <message>
        <source>No label of the template &quot;%1&quot; is left to print:
%2</source>
        <translation>模板“%1”没有可打印的标签了：
%2</translation>
    </message>
</context>
<context>
    <name>ScaleBarcode</name>
    <message>
        <source>The scale setting %1=%2 in %3 [scale] is not valid: %4</source>
        <translation>%3 的 [scale] 中的电子秤设置 %1=%2 不正确：%4</translation>
    </message>
    <message>
        <source>give the 1 to 3 leading digits of the scale&apos;s barcodes.</source>
        <translation>请填写电子秤条码开头的 1 到 3 位数字。</translation>
    </message>
    <message>
        <source>give P for each digit of the PLU and V for each digit of the price or weight, so that with the prefix and the check digit the barcode has 13 or 18 digits.</source>
        <translation>PLU 的每一位写 P，金额或重量的每一位写 V，加上前缀和校验位后条码应为 13 或 18 位。</translation>
    </message>
    <message>
        <source>give a column of l_goods, of letters, digits and _ only.</source>
        <translation>请填写 l_goods 的列名，只能含字母、数字和 _。</translation>
    </message>
</context>
<context>
    <name>TemplateStore</name>
    <message>
        <source>The template store &quot;%1&quot; is locked by another program: %2</source>
        <translation>模板库“%1”被其他程序锁定：%2</translation>
    </message>
    <message>
        <source>The template store &quot;%1&quot; is damaged or not a database: %2</source>
        <translation>模板库“%1”已损坏或不是数据库：%2</translation>
    </message>
    <message>
        <source>The template store &quot;%1&quot;: %2</source>
        <translation>模板库“%1”：%2</translation>
    </message>
    <message>
        <source>The template store &quot;%1&quot; was given an empty query.</source>
        <translation>模板库“%1”收到了空查询。</translation>
    </message>
    <message>
        <source>The query has %1 parameters but %2 values were bound.</source>
        <translation>查询有 %1 个参数，却绑定了 %2 个值。</translation>
    </message>
    <message>
        <source>The template store connection text names no file (Data Source).</source>
        <translation>模板库连接文本没有指定文件（Data Source）。</translation>
    </message>
    <message>
        <source>The template store &quot;%1&quot; does not exist.</source>
        <translation>模板库“%1”不存在。</translation>
    </message>
    <message>
        <source>The template store &quot;%1&quot; is a folder, not a file.</source>
        <translation>模板库“%1”是文件夹，不是文件。</translation>
    </message>
    <message>
        <source>The template store &quot;%1&quot; cannot be opened: %2</source>
        <translation>模板库“%1”无法打开：%2</translation>
    </message>
    <message>
        <source>The template store &quot;%1&quot; is a Microsoft Access database, which this program cannot read. Convert it to an SQLite database with the table 模板.</source>
        <translation>模板库“%1”是 Microsoft Access 数据库，本程序无法读取。请把它转换为含有“模板”表的 SQLite 数据库。</translation>
    </message>
    <message>
        <source>The template store &quot;%1&quot; is read-only: templates cannot be saved, added or deleted. Check that this user may write the file and its folder.
%2</source>
        <translation>模板库“%1”是只读的：模板无法保存、新建或删除。请检查模板库文件和它所在的文件夹是否只读、当前用户能否写入。
%2</translation>
    </message>
    <message>
        <source>The template store &quot;%1&quot; cannot be opened for this change. Check that this user may write the file and its folder.
%2</source>
        <translation>无法打开模板库“%1”来保存更改。请检查模板库文件和它所在的文件夹是否只读、当前用户能否写入。
%2</translation>
    </message>
    <message>
        <source>The template store &quot;%1&quot; cannot be written: the disk is full. Free some space and try again.
%2</source>
        <translation>无法写入模板库“%1”：磁盘已满。请腾出磁盘空间后再试。
%2</translation>
    </message>
    <message>
        <source>The template store &quot;%1&quot; holds a value larger than %2 MB, more than any template may be: it was refused without being read.</source>
        <translation>模板库“%1”中有一个大于 %2 MB 的值，超出任何模板可有的大小：未读取就已拒绝。</translation>
    </message>
</context>
<context>
    <name>TemplateText</name>
    <message>
        <source>must be at most %1 mm</source>
        <translation>不能超过 %1 毫米</translation>
    </message>
    <message>
        <source>must be a whole number</source>
        <translation>必须是整数</translation>
    </message>
    <message>
        <source>must be between %1 and %2</source>
        <translation>必须在 %1 与 %2 之间</translation>
    </message>
    <message>
        <source>must be true or false</source>
        <translation>必须是 true 或 false</translation>
    </message>
    <message>
        <source>must be a text</source>
        <translation>必须是文本</translation>
    </message>
    <message>
        <source>must be a colour &quot;#RRGGBB&quot;</source>
        <translation>必须是颜色“#RRGGBB”</translation>
    </message>
    <message>
        <source>must be an object</source>
        <translation>必须是对象</translation>
    </message>
    <message>
        <source>must be an array</source>
        <translation>必须是数组</translation>
    </message>
    <message>
        <source>holds more than %1 entries</source>
        <translation>条目多于 %1 个</translation>
    </message>
    <message>
        <source>columns × rows must be at most %1 labels per page</source>
        <translation>列数 × 行数不能超过每页 %1 张标签</translation>
    </message>
    <message>
        <source>must be a field name</source>
        <translation>必须是字段名</translation>
    </message>
    <message>
        <source>field &quot;%1&quot; is declared twice</source>
        <translation>字段“%1”声明了两次</translation>
    </message>
    <message>
        <source>is missing</source>
        <translation>缺失</translation>
    </message>
    <message>
        <source>unknown control kind %1</source>
        <translation>未知的控件类型 %1</translation>
    </message>
    <message>
        <source>(not a text)</source>
        <translation>（不是文本）</translation>
    </message>
    <message>
        <source>&quot;%1&quot; does not match kind code %2</source>
        <translation>“%1”与类型代码 %2 不符</translation>
    </message>
    <message>
        <source>must be a point size above 0 and at most %1</source>
        <translation>必须是大于 0 且不超过 %1 的磅值</translation>
    </message>
    <message>
        <source>unknown symbology &quot;%1&quot;</source>
        <translation>未知的条码类型“%1”</translation>
    </message>
    <message>
        <source>the picture is larger than %1 MB</source>
        <translation>图片大于 %1 MB</translation>
    </message>
    <message>
        <source>must be base64 text</source>
        <translation>必须是 base64 文本</translation>
    </message>
    <message>
        <source>this is not a label template (expected &quot;%1&quot;)</source>
        <translation>这不是标签模板（应为“%1”）</translation>
    </message>
    <message>
        <source>unsupported version %1; this program reads version %2</source>
        <translation>不支持的版本 %1；本程序读取版本 %2</translation>
    </message>
    <message>
        <source>must be &quot;mm&quot;, &quot;cm&quot; or &quot;in&quot;</source>
        <translation>必须是“mm”、“cm”或“in”</translation>
    </message>
    <message>
        <source>must be &quot;zpl&quot;, &quot;tspl&quot; or empty</source>
        <translation>必须是“zpl”、“tspl”或空</translation>
    </message>
    <message>
        <source>line %1, column %2</source>
        <translation>第 %1 行，第 %2 列</translation>
    </message>
    <message>
        <source>the template text is larger than %1 MB</source>
        <translation>模板文本大于 %1 MB</translation>
    </message>
    <message>
        <source>the template text must be a JSON object</source>
        <translation>模板文本必须是 JSON 对象</translation>
    </message>
    <message>
        <source>must be a positive number</source>
        <translation>必须是大于 0 的数</translation>
    </message>
    <message>
        <source>must be a number of at least 0</source>
        <translation>必须是不小于 0 的数</translation>
    </message>
    <message>
        <source>must be a number</source>
        <translation>必须是数字</translation>
    </message>
    <message>
        <source>must be at most half the label&apos;s width and height</source>
        <translation>不能大于标签宽度和高度的一半</translation>
    </message>
    <message>
        <source>must be one of the template&apos;s fields</source>
        <translation>必须是模板中的字段</translation>
    </message>
    <message>
        <source>field &quot;%1&quot; is asked for twice</source>
        <translation>字段“%1”重复要求填写</translation>
    </message>
</context>
<context>
    <name>app::Cli</name>
    <message>
        <source>The text on standard input is too long: at most %1 bytes.</source>
        <translation>标准输入的文本太长：最多 %1 个字节。</translation>
    </message>
    <message>
        <source>The number of copies must be at least 1, not %1.</source>
        <translation>打印份数必须至少为 1，不能是 %1。</translation>
    </message>
    <message>
        <source>The text cannot be enciphered: %1</source>
        <translation>无法加密这段文本：%1</translation>
    </message>
    <message>
        <source>The text cannot be deciphered: %1
Give the hexadecimal text that --encipher wrote.</source>
        <translation>无法解密这段文本：%1
请给出 --encipher 输出的十六进制文本。</translation>
    </message>
    <message>
        <source>--copies order takes the copies from an order: use it with purchase or sales.</source>
        <translation>--copies order 按订单数量打印，只能用于 purchase（采购订单）或 sales（销售订单）。</translation>
    </message>
    <message>
        <source>The copies saved in system.ini are taken from the order, which this look-up has none of: give --copies N.</source>
        <translation>system.ini 中保存的份数是“按订单数量”，但这次查询不是订单：请用 --copies 份数 指定份数。</translation>
    </message>
    <message>
        <source>The order lines of this account set have no quantity column &quot;%1&quot; ([orders] quantity_column in install.ini).</source>
        <translation>此帐套的订单行没有数量列“%1”（见 install.ini 的 [orders] quantity_column）。</translation>
    </message>
    <message>
        <source>The run %1 of the chain&apos;s print history cannot be read: %2 While the server is away, --history lists this counter&apos;s own runs as L&lt;number&gt;.</source>
        <translation>无法读取连锁打印记录中的第 %1 条：%2 服务器不可用时，--history 以“L编号”列出本收银台自己的记录。</translation>
    </message>
    <message>
        <source>The run %1 was printed at the counter %2 on its printer %3, which this counter may not reach by that name: give --printer NAME.</source>
        <translation>第 %1 条记录是收银台 %2 在它的打印机 %3 上打印的，本收银台不一定能按这个名称找到该打印机：请用 --printer 指定打印机。</translation>
    </message>
</context>
<context>
    <name>app::CliInfo</name>
    <message>
        <source>present</source>
        <translation>存在</translation>
    </message>
    <message>
        <source>absent</source>
        <translation>不存在</translation>
    </message>
    <message>
        <source>Barcode labels for the goods of the suite&apos;s account sets.
</source>
        <translation>为账套中的货品打印条码标签。
</translation>
    </message>
    <message>
        <source>Portable: every file is in %1, because %2.
</source>
        <translation>便携形式：所有文件都在 %1 中，因为%2。
</translation>
    </message>
    <message>
        <source>Per user: each user&apos;s files are in the user&apos;s own folders, because %1.
</source>
        <translation>按用户存放：每个用户的文件都在该用户自己的文件夹中，因为%1。
</translation>
    </message>
    <message>
        <source>the user&apos;s settings: server, login, account set, template, column widths</source>
        <translation>用户的设置：服务器、登录、账套、模板、列宽</translation>
    </message>
    <message>
        <source>the label templates</source>
        <translation>标签模板</translation>
    </message>
    <message>
        <source>the user&apos;s label templates, copied from %1 at first use</source>
        <translation>用户的标签模板，首次使用时从 %1 复制</translation>
    </message>
    <message>
        <source>the administrator&apos;s installation settings, read only; its keys come first</source>
        <translation>管理员的安装设置，只读；其中的键优先</translation>
    </message>
    <message>
        <source>the installation settings</source>
        <translation>安装设置</translation>
    </message>
    <message>
        <source>the user&apos;s own installation settings, for the keys the administrator&apos;s file leaves out</source>
        <translation>用户自己的安装设置，用于管理员文件中没有的键</translation>
    </message>
    <message>
        <source>There is no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set). Start the program on the desktop, or use the command line: barcode-labels --help</source>
        <translation>没有可以打开窗口的图形显示（DISPLAY 和 WAYLAND_DISPLAY 都未设置）。请在桌面上启动程序，或使用命令行：barcode-labels --help</translation>
    </message>
    <message>
        <source>ODBC driver: %1
  %2
</source>
        <translation>ODBC 驱动：%1
  %2
</translation>
    </message>
    <message>
        <source>ODBC driver: unknown, the installation settings cannot be read: %1
</source>
        <translation>ODBC 驱动：未知，无法读取安装设置：%1
</translation>
    </message>
    <message>
        <source>the fields last given at printing, per template</source>
        <translation>打印时最近填写的字段，按模板保存</translation>
    </message>
</context>
<context>
    <name>app::CliTemplates</name>
    <message>
        <source>usage: barcode-labels --init-shared-store
       barcode-labels --templates
       barcode-labels --export-template NAME FILE
       barcode-labels --import-template FILE NAME [--base REVISION]
       barcode-labels --publish NAME
</source>
        <translation>用法：barcode-labels --init-shared-store
       barcode-labels --templates
       barcode-labels --export-template 模板名 文件
       barcode-labels --import-template 文件 模板名 [--base 版本号]
       barcode-labels --publish 模板名
</translation>
    </message>
    <message>
        <source>The template file %1 cannot be read: it is missing or not readable.</source>
        <translation>无法读取模板文件 %1：文件不存在或不可读。</translation>
    </message>
    <message>
        <source>The file %1 holds no template this program reads: %2</source>
        <translation>文件 %1 不是本程序能读取的模板：%2</translation>
    </message>
    <message>
        <source>The template cannot be written to %1: %2</source>
        <translation>无法把模板写入 %1：%2</translation>
    </message>
    <message>
        <source>--base needs a revision number from 1 up, as --templates lists them.</source>
        <translation>--base 需要一个从 1 起的版本号，即 --templates 列出的版本号。</translation>
    </message>
    <message>
        <source>The shared template store on %1 was created with %2 starter templates.
</source>
        <translation>已在 %1 上建立共享模板库，含 %2 个初始模板。
</translation>
    </message>
    <message>
        <source>The shared template store on %1 is there already; nothing was changed.
</source>
        <translation>%1 上已有共享模板库，没有改动任何内容。
</translation>
    </message>
    <message>
        <source>The template %1 was saved as revision %2.
</source>
        <translation>模板 %1 已保存为第 %2 版。
</translation>
    </message>
    <message>
        <source>The template %1 is published: every counter prints it from now on.
</source>
        <translation>模板 %1 已发布：从现在起各收银台都按此版打印。
</translation>
    </message>
    <message>
        <source>install.ini names no shared template store: set server, database and user in its section [shared_store] first.</source>
        <translation>install.ini 中没有设置共享模板库：请先在其 [shared_store] 节中设置 server、database 和 user。</translation>
    </message>
    <message>
        <source>There is no template %1 in the local template store.</source>
        <translation>本地模板库中没有模板 %1。</translation>
    </message>
    <message>
        <source>The local template store keeps one revision of each template: --base can only be 1 there.</source>
        <translation>本地模板库每个模板只保存一个版本：--base 只能是 1。</translation>
    </message>
    <message>
        <source>The local template store prints every template as it was saved; %1 needs no publishing.
</source>
        <translation>本地模板库的模板保存后即按此打印，%1 无需发布。
</translation>
    </message>
    <message>
        <source>The shared template store cannot be reached; this counter prints from its own copy of the templates and keeps its runs until the server is back: %1
</source>
        <translation>无法连接共享模板库：本收银台按本机保存的模板副本打印，打印记录先留在本机，服务器恢复后再上传：%1
</translation>
    </message>
</context>
<context>
    <name>data::AccountSets</name>
    <message>
        <source>&quot;%1&quot; (characters %2)</source>
        <translation>“%1”（字符 %2）</translation>
    </message>
    <message>
        <source>These account sets are not listed and are never connected to: their names (帐套名称) hold characters that the database driver &quot;%1&quot; cannot carry: %2</source>
        <translation>以下帐套没有列出，也不会连接：帐套名称含有数据库驱动“%1”不能传递的字符：%2</translation>
    </message>
    <message>
        <source>The list of account sets cannot be read from the system database (table accset). Check that sysdb in system.ini names the suite&apos;s system database, and that the user may read it.
%1</source>
        <translation>无法从系统数据库读取帐套列表（表 accset）。请检查 system.ini 中的 sysdb 是否指向套件的系统数据库，以及该用户能否读取它。
%1</translation>
    </message>
</context>
<context>
    <name>data::BoundedFile</name>
    <message>
        <source>The file &quot;%1&quot; is larger than %2 bytes and is not read.</source>
        <translation>文件“%1”大于 %2 字节，没有读取。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a regular file (it is a pipe, a device or a socket) and is not read.</source>
        <translation>“%1”不是普通文件（而是管道、设备或套接字），没有读取。</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; cannot be read: %2</source>
        <translation>无法读取文件“%1”：%2</translation>
    </message>
</context>
<context>
    <name>data::ConnectionText</name>
    <message>
        <source>%1 holds characters that the database driver &quot;%2&quot; cannot carry: %3. Nothing was connected; correct %1 and connect again.</source>
        <translation>%1含有数据库驱动“%2”不能传递的字符：%3。没有连接数据库，请改正%1后再连接。</translation>
    </message>
</context>
<context>
    <name>data::IniFile</name>
    <message>
        <source>the file or its folder is read-only for this user</source>
        <translation>文件或它所在的文件夹对当前用户是只读的</translation>
    </message>
    <message>
        <source>the disk is mounted read-only</source>
        <translation>磁盘是只读挂载的</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>磁盘已满</translation>
    </message>
    <message>
        <source>the file would grow past the size this program may write</source>
        <translation>文件超过了本程序可以写入的大小</translation>
    </message>
    <message>
        <source>the folder does not exist</source>
        <translation>文件夹不存在</translation>
    </message>
    <message>
        <source>a folder stands where the file should be</source>
        <translation>该位置是一个文件夹而不是文件</translation>
    </message>
    <message>
        <source>the system refused the write</source>
        <translation>系统拒绝写入</translation>
    </message>
    <message>
        <source>Unable to write to %1</source>
        <translation>无法写入设置文件“%1”</translation>
    </message>
    <message>
        <source>it is not a regular file of at most 1 MB</source>
        <translation>它不是不超过 1 MB 的普通文件</translation>
    </message>
    <message>
        <source>the settings would grow past 1 MB</source>
        <translation>设置会超过 1 MB</translation>
    </message>
</context>
<context>
    <name>data::ProgramDir</name>
    <message>
        <source>Unable to create the folder %1: a file stands in its place, or the folder above it cannot be written.</source>
        <translation>无法创建文件夹 %1：该位置已有同名文件，或其上级文件夹不能写入。</translation>
    </message>
    <message>
        <source>the folder was given to the program</source>
        <translation>程序被指定使用该文件夹</translation>
    </message>
    <message>
        <source>%1 stands beside the program</source>
        <translation>程序旁有 %1</translation>
    </message>
    <message>
        <source>neither system.ini nor install.ini stands beside the program in %1</source>
        <translation>%1 中程序旁既没有 system.ini 也没有 install.ini</translation>
    </message>
    <message>
        <source>Unable to copy the starter template store %1 to %2: %3</source>
        <translation>无法把初始模板库 %1 复制到 %2：%3</translation>
    </message>
</context>
<context>
    <name>data::Quoted</name>
    <message>
        <source>… and %1 more (%2 in all)</source>
        <translation>……另有 %1 项（共 %2 项）</translation>
    </message>
</context>
<context>
    <name>data::SettingsIo</name>
    <message>
        <source>%1 (the key %2 of [db] in %3)</source>
        <translation>%1（%3 中 [db] 的 %2）</translation>
    </message>
</context>
<context>
    <name>data::SharedStore</name>
    <message>
        <source>The port &quot;%1&quot; of the shared template store in %2 is no port number from 1 to 65535.</source>
        <translation>%2 中共享模板库的端口“%1”不是 1 到 65535 之间的端口号。</translation>
    </message>
    <message>
        <source>The shared template store in %1 names no database or no user: set database and user in the section [shared_store].</source>
        <translation>%1 中的共享模板库没有设置数据库或用户：请在 [shared_store] 节中设置 database 和 user。</translation>
    </message>
    <message>
        <source>The password of the shared template store in %1 cannot be deciphered: write it as barcode-labels --encipher gives it.</source>
        <translation>%1 中共享模板库的密码无法解密：请填写 barcode-labels --encipher 给出的密文。</translation>
    </message>
    <message>
        <source>%1 database %2</source>
        <translation>服务器 %1 的数据库 %2</translation>
    </message>
</context>
<context>
    <name>data::StarterTemplates</name>
    <message>
        <source>The new starter templates cannot be added to the template store %1: %2</source>
        <translation>无法把新版本的初始模板加入模板库 %1：%2</translation>
    </message>
</context>
<context>
    <name>data::StoreFileBackend</name>
    <message>
        <source>The template store &quot;%1&quot; is not a regular file.</source>
        <translation>模板库“%1”不是普通文件。</translation>
    </message>
</context>
<context>
    <name>data::SuiteConnection</name>
    <message>
        <source>The connection settings for the database driver cannot be written: %1</source>
        <translation>无法写入数据库驱动的连接设置：%1</translation>
    </message>
    <message>
        <source>The server &quot;%1&quot; names the instance &quot;%2&quot;, which is no SQL Server instance name: write HOST\INSTANCE, for example 192.168.1.10\SQLEXPRESS.</source>
        <translation>服务器“%1”中的实例名“%2”不是 SQL Server 的实例名：请写成 主机\实例，例如 192.168.1.10\SQLEXPRESS。</translation>
    </message>
    <message>
        <source>The server &quot;%1&quot; names the port &quot;%2&quot;, which is no port number from 1 to 65535: write HOST,PORT, for example 192.168.1.10,1433.</source>
        <translation>服务器“%1”中的端口“%2”不是 1 到 65535 之间的端口号：请写成 主机,端口，例如 192.168.1.10,1433。</translation>
    </message>
    <message>
        <source>The server &quot;%1&quot; is no host name or address: write the server&apos;s name or IP address, optionally followed by \INSTANCE or ,PORT.</source>
        <translation>服务器“%1”不是主机名或地址：请填写服务器的名称或 IP 地址，后面可以跟 \实例 或 ,端口。</translation>
    </message>
    <message>
        <source>odbc_attributes in install.ini names Encryption: set the key encryption of [install] instead (off, request or require), so that the server&apos;s certificate is checked as it says.</source>
        <translation>install.ini 的 odbc_attributes 中写了 Encryption：请改用 [install] 的 encryption 设置（off、request 或 require），这样服务器的证书才会按设置检查。</translation>
    </message>
    <message>
        <source>ca_file in install.ini holds a line break, a control character or blanks at its ends: &quot;%1&quot;. Name the CA file by a plain path.</source>
        <translation>install.ini 中的 ca_file 含有换行、控制字符或首尾空格：“%1”。请用普通的路径指定 CA 文件。</translation>
    </message>
    <message>
        <source>ca_file in install.ini names &quot;%1&quot;, which does not exist. Name the PEM file of the authority that signed the server&apos;s certificate.</source>
        <translation>install.ini 中的 ca_file 指定的“%1”不存在。请指定签发服务器证书的证书机构的 PEM 文件。</translation>
    </message>
    <message>
        <source>ca_file and trust_server_certificate in install.ini apply to the FreeTDS driver only, and the driver &quot;%1&quot; is another. Remove them, and set that driver&apos;s own encryption attributes in odbc_attributes.</source>
        <translation>install.ini 中的 ca_file 和 trust_server_certificate 只对 FreeTDS 驱动有效，而驱动“%1”不是 FreeTDS。请删去这两项，改在 odbc_attributes 中设置该驱动自己的加密属性。</translation>
    </message>
    <message>
        <source>The encrypted connection to the server &quot;%1&quot; cannot be prepared: %2</source>
        <translation>无法准备到服务器“%1”的加密连接：%2</translation>
    </message>
    <message>
        <source>odbc_attributes in install.ini names Address: write the server&apos;s address in the server box instead, so that the connection to it is encrypted and checked as install.ini says.</source>
        <translation>install.ini 的 odbc_attributes 中写了 Address：请改在服务器框中填写服务器地址，这样到它的连接才会按 install.ini 的设置加密和检查。</translation>
    </message>
</context>
<context>
    <name>data::SuiteDriver</name>
    <message>
        <source>install.ini names no odbc_driver, and &quot;%1&quot; is the first registered of %2</source>
        <translation>install.ini 中没有 odbc_driver，而“%1”是 %2 中第一个已注册的驱动</translation>
    </message>
    <message>
        <source>install.ini names no odbc_driver, and none of %1 is registered: install the package tdsodbc</source>
        <translation>install.ini 中没有 odbc_driver，而 %1 都未注册：请安装软件包 tdsodbc</translation>
    </message>
    <message>
        <source>the ODBC driver &quot;%1&quot; is not installed or not registered. Install the package tdsodbc (the FreeTDS driver, which the program finds by itself), or name a registered driver in odbc_driver of install.ini (odbcinst -q -d lists them).</source>
        <translation>ODBC 驱动“%1”未安装或未注册。请安装软件包 tdsodbc（FreeTDS 驱动，程序会自动找到它），或在 install.ini 的 odbc_driver 中指定一个已注册的驱动（odbcinst -q -d 可列出）。</translation>
    </message>
</context>
<context>
    <name>data::SuiteFailures</name>
    <message>
        <source>the server &quot;%1&quot; (port %2)</source>
        <translation>服务器“%1”（端口 %2）</translation>
    </message>
    <message>
        <source>the server &quot;%1&quot;</source>
        <translation>服务器“%1”</translation>
    </message>
    <message>
        <source>Name the PEM file of the authority that signed the server&apos;s certificate in install.ini, [install] ca_file; or, on a network you trust only, set trust_server_certificate=yes, which takes any certificate and is not safe.</source>
        <translation>请在 install.ini 的 [install] 中用 ca_file 指定签发服务器证书的证书机构的 PEM 文件；或者仅在可信的网络中设置 trust_server_certificate=yes，它接受任何证书，并不安全。</translation>
    </message>
    <message>
        <source>the system&apos;s trust store</source>
        <translation>系统的受信任证书库</translation>
    </message>
    <message>
        <source>the file &quot;%1&quot; (ca_file)</source>
        <translation>文件“%1”（ca_file）</translation>
    </message>
    <message>
        <source>no encrypted connection came about with %1: most likely its certificate failed the check (signed by an authority that %2 does not hold, or issued for another name than &quot;%3&quot;). %4</source>
        <translation>与%1的加密连接没有建立：很可能是它的证书未通过检查（签发它的证书机构不在%2中，或者证书不是签发给“%3”的）。%4</translation>
    </message>
    <message>
        <source>it is not signed by an authority of %1</source>
        <translation>它不是由%1中的证书机构签发的</translation>
    </message>
    <message>
        <source>it is issued for %1, not for &quot;%2&quot;</source>
        <translation>它是签发给 %1 的，不是签发给“%2”的</translation>
    </message>
    <message>
        <source>it has expired or is not yet valid</source>
        <translation>它已过期或尚未生效</translation>
    </message>
    <message>
        <source>it is not valid</source>
        <translation>它无效</translation>
    </message>
    <message>
        <source>no encrypted connection came about with %1, although its certificate passes the program&apos;s own check. Check the server&apos;s encryption settings.</source>
        <translation>与%1的加密连接没有建立，虽然它的证书通过了本程序的检查。请检查服务器的加密设置。</translation>
    </message>
    <message>
        <source>the certificate of %1 was refused: %2. %3</source>
        <translation>%1的证书被拒绝：%2。%3</translation>
    </message>
    <message>
        <source>the database &quot;%1&quot; does not exist, or the user &quot;%2&quot; may not open it. Check that the account set exists.</source>
        <translation>数据库“%1”不存在，或者用户“%2”无权打开它。请检查帐套是否存在。</translation>
    </message>
    <message>
        <source>the database &quot;%1&quot; does not exist, or the user &quot;%2&quot; may not open it. Check sysdb in the [db] section of system.ini.</source>
        <translation>数据库“%1”不存在，或者用户“%2”无权打开它。请检查 system.ini 中 [db] 的 sysdb。</translation>
    </message>
    <message>
        <source>the server refused the login of the user &quot;%1&quot;. Check the user name and the password.</source>
        <translation>服务器拒绝了用户“%1”的登录。请检查用户名和密码。</translation>
    </message>
    <message>
        <source>%1 did not answer in time. Check the server address and the port, and that the server is running.</source>
        <translation>%1没有及时应答。请检查服务器地址和端口，以及服务器是否已启动。</translation>
    </message>
    <message>
        <source>%1 cannot be reached. Check the server address and the port, that the server is running and that its firewall lets the connection through.</source>
        <translation>无法连接到%1。请检查服务器地址和端口、服务器是否已启动，以及防火墙是否放行。</translation>
    </message>
    <message>
        <source>the database driver refused the connection to %1. Check the server address, the user name and the password.</source>
        <translation>数据库驱动拒绝了与%1的连接。请检查服务器地址、用户名和密码。</translation>
    </message>
    <message>
        <source>the server &quot;%1&quot; cannot be found (%2). Check the server address.</source>
        <translation>找不到服务器“%1”（%2）。请检查服务器地址。</translation>
    </message>
    <message>
        <source>the SQL Server Browser of &quot;%1&quot; (UDP port %2) gives no TCP port for the instance &quot;%3&quot;. Check the instance name, and that the instance accepts TCP/IP connections.</source>
        <translation>“%1”的 SQL Server Browser（UDP 端口 %2）没有给出实例“%3”的 TCP 端口。请检查实例名，以及该实例是否允许 TCP/IP 连接。</translation>
    </message>
    <message>
        <source>the instance &quot;%1&quot; on &quot;%2&quot; cannot be found: the SQL Server Browser (UDP port %3) did not answer. Check the server address and the instance name, that the SQL Server Browser service is running and that the firewall lets UDP %3 through; or write the instance&apos;s port as HOST,PORT.</source>
        <translation>找不到“%2”上的实例“%1”：SQL Server Browser（UDP 端口 %3）没有应答。请检查服务器地址和实例名、SQL Server Browser 服务是否已启动、防火墙是否放行 UDP %3；也可以直接写出实例的端口：主机,端口。</translation>
    </message>
    <message>
        <source>%1 took the connection but did not answer. Check that the address and the port are those of the SQL Server.</source>
        <translation>%1接受了连接，但没有应答。请检查地址和端口是否是 SQL Server 的。</translation>
    </message>
    <message>
        <source>%1 does not answer as an SQL Server does (%2). Check the server address and the port.</source>
        <translation>%1的应答不像 SQL Server（%2）。请检查服务器地址和端口。</translation>
    </message>
    <message>
        <source>%1 will encrypt only the login, and send every query and result after it unencrypted. Nothing of the login was sent. Have the server encrypt its connections (a certificate, and forced encryption); for an old server on a network you trust only, encryption=request in install.ini connects anyway, which is not safe.</source>
        <translation>%1只肯加密登录，之后的每个查询和结果都会不加密地传送。用户名和密码都没有发送。请让服务器加密它的连接（安装证书并强制加密）；只有对可信网络中的旧服务器，才可在 install.ini 中设置 encryption=request 照样连接，这并不安全。</translation>
    </message>
    <message>
        <source>%1 does not support encryption. Nothing of the login was sent. Have the server encrypt its connections (a certificate, and forced encryption); for an old server on a network you trust only, encryption=off in install.ini connects anyway, which sends the password unencrypted.</source>
        <translation>%1不支持加密。用户名和密码都没有发送。请让服务器加密它的连接（安装证书并强制加密）；只有对可信网络中的旧服务器，才可在 install.ini 中设置 encryption=off 照样连接，这会不加密地发送密码。</translation>
    </message>
    <message>
        <source>%1, and %2</source>
        <translation>%1，而且%2</translation>
    </message>
    <message>
        <source>it names the address %1 only as its subject&apos;s common name (CN), which does not count for an IP address: the address must stand in its subjectAltName (IP:%1)</source>
        <translation>它只在主体的通用名（CN）中写了地址 %1，而 IP 地址写在 CN 中不算数：地址须写在 subjectAltName 中（IP:%1）</translation>
    </message>
    <message>
        <source>it names &quot;%1&quot; only as its subject&apos;s common name (CN), which does not count beside the names of its subjectAltName (%2): the name must stand in its subjectAltName (DNS:%1)</source>
        <translation>它只在主体的通用名（CN）中写了“%1”，而证书另有 subjectAltName（%2）时 CN 不算数：该名称须写在 subjectAltName 中（DNS:%1）</translation>
    </message>
    <message>
        <source>it names no host, and not &quot;%1&quot;</source>
        <translation>它没有写明任何主机名，也没有写“%1”</translation>
    </message>
</context>
<context>
    <name>data::TdsResults</name>
    <message>
        <source>A value of the column &quot;%1&quot; is %2 bytes long, longer than the %3 bytes the column declares (in the row of &quot;%4&quot;): it is not read, so that no value is shown cut short.</source>
        <translation>列“%1”的一个值有 %2 字节，长于该列声明的 %3 字节（在“%4”那一行）：这个值没有读取，以免显示被截短的值。</translation>
    </message>
</context>
<context>
    <name>labels::BarcodeCheck</name>
    <message>
        <source>it has no barcode: the field &quot;%1&quot; is empty</source>
        <translation>没有条码：字段“%1”为空</translation>
    </message>
    <message>
        <source>it has no barcode: &quot;%1&quot; gives empty text</source>
        <translation>没有条码：“%1”的内容为空</translation>
    </message>
    <message>
        <source>its barcode holds the control character U+%1, which is binary data or a damaged value, not a barcode: %2</source>
        <translation>条码中含有控制字符 U+%1，这是二进制数据或损坏的值，不是条码：%2</translation>
    </message>
    <message>
        <source>the barcode text &quot;%1&quot;</source>
        <translation>条码文字“%1”</translation>
    </message>
    <message>
        <source>the field &quot;%1&quot;</source>
        <translation>字段“%1”</translation>
    </message>
</context>
<context>
    <name>labels::DesignCanvas</name>
    <message>
        <source>移动</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>改变大小</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Box too small: at %1 dpi this barcode needs %2 × %3 mm</source>
        <translation>框太小：在 %1 dpi 下此条码需要 %2 × %3 mm</translation>
    </message>
    <message>
        <source>Box too narrow: at %1 dpi this barcode needs %2 mm</source>
        <translation>框太窄：在 %1 dpi 下此条码需要 %2 mm 宽</translation>
    </message>
</context>
<context>
    <name>labels::FieldList</name>
    <message>
        <source>把字段拖到标签上；按住 Shift 或 Ctrl 拖放则生成条码。双击可改名。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新字段名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>插入到标签</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加标准字段</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加标准字段（编码、名称、条码……共 12 个）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加缺少的标准字段</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入字段名。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>字段“%1”已存在。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加字段</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>字段名不能为空。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>字段改名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除字段</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>install.ini 中设置的货品字段、程序计算的字段和价签的固定文字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>更多字段……</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>labels::LabelLimits</name>
    <message>
        <source>the picture is larger than %1 MB</source>
        <translation>图片大于 %1 MB</translation>
    </message>
    <message>
        <source>the picture is in no format that can be read</source>
        <translation>图片不是可以读取的格式</translation>
    </message>
    <message>
        <source>the picture has %1 × %2 pixels, more than the %3 million of a label</source>
        <translation>图片有 %1 × %2 像素，超过每张标签 %3 百万像素的上限</translation>
    </message>
    <message>
        <source>the picture is damaged or incomplete</source>
        <translation>图片已损坏或不完整</translation>
    </message>
    <message>
        <source>PNG: the chunk %1 at byte %2 is damaged</source>
        <translation>PNG 文件损坏：第 %2 字节处的数据块 %1 已损坏</translation>
    </message>
    <message>
        <source>PNG: the file ends at byte %1, before its last chunk</source>
        <translation>PNG 文件不完整：文件在第 %1 字节处结束，缺少最后的数据块</translation>
    </message>
</context>
<context>
    <name>labels::PageSetupPanel</name>
    <message>
        <source>套用标签纸 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>毫米 (mm)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>厘米 (cm)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>英寸 (in)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>单位</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>更改单位</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>纸张</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>卷纸 %1 mm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自定义</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>纵向</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>横向</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>方向</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>更改纸张方向</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>宽</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>高</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>左边距</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上边距</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>右边距</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下边距</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>标签</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>标签宽</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>标签高</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>行数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列间距</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>行间距</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>起始位置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在用过一部分的标签纸上，从第几个标签开始打印</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1”不是数字。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>尺寸必须大于 0。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>边距和间距不能小于 0。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>尺寸最大为 %1 mm。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改页面设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择纸张 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自定义纸张</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>标签排列宽 %1 mm，超出纸张宽度 %2 mm。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>标签排列高 %1 mm，超出纸张高度 %2 mm。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>品牌、型号或排列，如 Avery L7160、3x8 A4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>标签纸</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>回车或双击套用所选标签纸</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1×%2 张</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>单张</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 × %2 mm 纸</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>labels::PrintRun</name>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>每个商品打印份数“%1”不是有效的整数，请输入整数份数，例如 1。</translation>
    </message>
    <message>
        <source>Goods item &quot;%1 %2&quot;: its 规格 &quot;%3&quot; gives no unit price; 单价 is left empty.</source>
        <translation>货品“%1 %2”：无法从规格“%3”算出单价，单价留空。</translation>
    </message>
    <message>
        <source>The template &quot;%1&quot; asks for %2 at printing: give them in the print dialog, or on the command line as --set NAME=VALUE. Nothing was printed.</source>
        <translation>模板“%1”打印时需要填写%2：请在打印时的对话框中填写，或在命令行用 --set 名称=值 给出。没有打印任何标签。</translation>
    </message>
</context>
<context>
    <name>labels::PropertyPanel</name>
    <message>
        <source>类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>合并文本用 [#字段名#] 插入字段的值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文本</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改文本</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>字段</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改字段</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>默认字体</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>字体</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改字体</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 磅</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>字号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改字号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>粗体</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>斜体</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>字形</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>左对齐</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>居中</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>右对齐</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>顶端</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>底端</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>对齐</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改对齐</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>颜色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自动换行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>缩小字体填充</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自动</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>条码类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改条码类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>显示条码文字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>线宽 (mm)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>填充</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>填充颜色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保持图片比例</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>可见</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>黑色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>白色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>红色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>蓝色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>绿色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>灰色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>黄色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>左 (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上 (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>宽 (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>高 (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未选中控件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1（共选中 %2 个）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>（无，使用文本）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>名称不能为空。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>名称“%1”已被其他控件使用。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1”不是数字。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>宽度和高度必须大于 0。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>超出标签范围：控件最多可伸出标签边缘半个标签的大小。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改位置和大小</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1”不是颜色，请输入如 #FF0000 的颜色值。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改填充颜色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改颜色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>线宽必须是 0 到 20 mm 之间的数字。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改线宽</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打印效果</source>
        <translation>打印效果</translation>
    </message>
</context>
<context>
    <name>labels::Renderer</name>
    <message>
        <source>The picture of the control &quot;%1&quot; cannot be shown: %2</source>
        <translation>控件“%1”的图片无法显示：%2</translation>
    </message>
</context>
<context>
    <name>labels::SharedHistory</name>
    <message>
        <source>The print history on %1 cannot be reached: %2 The runs printed here are kept and go up once it can.</source>
        <translation>无法连接 %1 上的打印记录：%2 本机打印的记录已保留，能连接时再上传。</translation>
    </message>
</context>
<context>
    <name>labels::SharedTemplateStore</name>
    <message>
        <source>The shared template store on %1 has the schema version %2, which a newer program wrote; this program knows version %3. Install the newer program on this counter.</source>
        <translation>%1 上的共享模板库的结构版本为 %2，是较新的程序写入的；本程序只认识第 %3 版。请在本收银台安装新版程序。</translation>
    </message>
    <message>
        <source>The template %1 has no revision %2 on %3.</source>
        <translation>%3 上的模板 %1 没有第 %2 版。</translation>
    </message>
    <message>
        <source>There is no template %1 on %2.</source>
        <translation>%2 上没有模板 %1。</translation>
    </message>
    <message>
        <source>The template %1 was created on %2 by %3 at the counter %4 at %5 while this save was under way.</source>
        <translation>保存期间，%3 已在收银台 %4 于 %5 在 %2 上新建了模板 %1。</translation>
    </message>
    <message>
        <source>The template %1 was saved as revision %2 by %3 at the counter %4 at %5, after revision %6 that this save is based on.</source>
        <translation>模板 %1 已由 %3 在收银台 %4 于 %5 保存为第 %2 版，晚于这次保存所依据的第 %6 版。</translation>
    </message>
    <message>
        <source>Nothing was saved. Save it as a new template, overwrite (take this text anyway, as a new revision) or discard it.</source>
        <translation>本次没有保存任何内容。请选择另存为新模板、覆盖（仍以本次内容保存为新版本）或放弃。</translation>
    </message>
    <message>
        <source>There is no template %1 on %2, so there is no revision %3 to base the save on.</source>
        <translation>%2 上没有模板 %1，因此无法以第 %3 版为基础保存。</translation>
    </message>
    <message>
        <source>The login %1 may only read the templates on %2: it lacks the right to insert into label_revisions (INSERT). Ask the database administrator for that right, or save at a counter whose login has it.</source>
        <translation>登录名 %1 对 %2 上的模板只有读取权限：它缺少向 label_revisions 插入数据的权限（INSERT）。请向数据库管理员申请该权限，或到有此权限的收银台保存。</translation>
    </message>
    <message>
        <source>The shared template store on %1 cannot be used: %2</source>
        <translation>无法使用 %1 上的共享模板库：%2</translation>
    </message>
    <message>
        <source>If the store was never created there, create it with barcode-labels --init-shared-store.</source>
        <translation>如果那里还没有建立共享模板库，请用 barcode-labels --init-shared-store 建立。</translation>
    </message>
</context>
<context>
    <name>labels::TLabelDesigner</name>
    <message>
        <source>打开</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>撤销</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重做</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>剪切</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>复制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>粘贴</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全选</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>放大</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>适合窗口</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>缩小</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网格</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>对齐网格</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网格间距，也是方向键移动的步长（按住 Ctrl 或 Alt 时每次 0.1 mm）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>整张纸</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>显示整张标签纸，其余标签位置淡色显示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>单击标签放置默认大小的%1，或拖动画出大小</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>左对齐</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>右对齐</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>顶端对齐</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>底端对齐</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>水平居中</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>垂直居中</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>置于顶层</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>置于底层</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>预览</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>属性</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>字段</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>纸张与标签</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文本</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>对齐</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法打开图片文件 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The picture file %1 cannot be used: %2</source>
        <translation>图片文件 %1 无法使用：%2</translation>
    </message>
</context>
<context>
    <name>labels::TLabelReport</name>
    <message>
        <source>There are no labels to write to the PDF file &quot;%1&quot;; the file was not changed.</source>
        <translation>没有可以写入 PDF 文件“%1”的标签，文件没有改动。</translation>
    </message>
</context>
<context>
    <name>labels::TemplateText</name>
    <message>
        <source>the template&apos;s pictures have more than %1 million pixels together</source>
        <translation>模板中的图片合计超过 %1 百万像素</translation>
    </message>
    <message>
        <source>the text has %1 characters, more than the %2 of a control</source>
        <translation>文本有 %1 个字符，超过每个控件 %2 个字符的上限</translation>
    </message>
    <message>
        <source>the template&apos;s texts have more than %1 characters together</source>
        <translation>模板中的文本合计超过 %1 个字符</translation>
    </message>
</context>
<context>
    <name>ui::GoodsModel</name>
    <message>
        <source>This value could not be read from the database; the goods item cannot be printed.</source>
        <translation>此值无法从数据库读取，该货品不能打印。</translation>
    </message>
</context>
<context>
    <name>ui::LabelPreviewDialog</name>
    <message>
        <source>Print</source>
        <translation>打印</translation>
    </message>
    <message>
        <source>PDF</source>
        <translation>PDF</translation>
    </message>
    <message>
        <source>Export to PDF</source>
        <translation>导出为 PDF</translation>
    </message>
    <message>
        <source>First page</source>
        <translation>首页</translation>
    </message>
    <message>
        <source>Previous page</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>Next page</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>Last page</source>
        <translation>末页</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>缩小</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>放大</translation>
    </message>
    <message>
        <source>Fit width</source>
        <translation>适合宽度</translation>
    </message>
    <message>
        <source>Actual size</source>
        <translation>实际大小</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
</TS>
