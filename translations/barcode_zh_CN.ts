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
    <name>InstallSettings</name>
    <message>
        <source>Unknown encryption &quot;%1&quot; in %2: use off, request or require</source>
        <translation>%2 中的加密设置“%1”无法识别：请使用 off、request 或 require</translation>
    </message>
</context>
<context>
    <name>Printing</name>
    <message>
        <source>No printer is set up on this computer (add one in the printing system first).</source>
        <translation>本机没有设置任何打印机（请先在打印系统中添加打印机）。</translation>
    </message>
    <message>
        <source>No printer is chosen. The printers are: %1</source>
        <translation>没有选择打印机。可用的打印机：%1</translation>
    </message>
    <message>
        <source>There is no printer &quot;%1&quot;: no printer is set up on this computer (add one in the printing system first).</source>
        <translation>没有打印机“%1”：本机没有设置任何打印机（请先在打印系统中添加打印机）。</translation>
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
        <source>The printer &quot;%1&quot; cannot be reached: %2</source>
        <translation>无法连接打印机“%1”：%2</translation>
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
        <source>The labels cannot be laid out for the printer &quot;%1&quot;.</source>
        <translation>无法为打印机“%1”排版标签。</translation>
    </message>
    <message>
        <source>The printer setting %1=%2 in %3 is not valid.</source>
        <translation>%3 中的打印机设置 %1=%2 无效。</translation>
    </message>
    <message>
        <source>The label of the template &quot;%1&quot; (%2 × %3 mm) is larger than the largest media of the printer &quot;%4&quot; (%5 × %6 mm).</source>
        <translation>模板“%1”的标签（%2 × %3 毫米）大于打印机“%4”的最大纸张（%5 × %6 毫米）。</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; has no media of %2 × %3 mm for the labels of the template &quot;%4&quot;.</source>
        <translation>打印机“%1”没有 %2 × %3 毫米的纸张，无法打印模板“%4”的标签。</translation>
    </message>
    <message>
        <source>The PDF file &quot;%1&quot; cannot be written: %2</source>
        <translation>无法写入 PDF 文件“%1”：%2</translation>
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
    <message>
        <source>PDF</source>
        <translation>PDF</translation>
    </message>
    <message>
        <source>Export to PDF</source>
        <translation>导出为 PDF</translation>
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
        <source>The template store &quot;%1&quot; is a Microsoft Access database, which this program cannot read. Convert it to an SQLite database with the table 模板.</source>
        <translation>模板库“%1”是 Microsoft Access 数据库，本程序无法读取。请把它转换为含有“模板”表的 SQLite 数据库。</translation>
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
    <name>data::SettingsIo</name>
    <message>
        <source>%1 (the key %2 of [db] in %3)</source>
        <translation>%1（%3 中 [db] 的 %2）</translation>
    </message>
</context>
<context>
    <name>data::StoreFileBackend</name>
    <message>
        <source>The template store &quot;%1&quot; is not a regular file.</source>
        <translation>模板库“%1”不是普通文件。</translation>
    </message>
    <message>
        <source>must be &quot;zpl&quot;, &quot;tspl&quot; or empty</source>
        <translation>必须是“zpl”、“tspl”或空</translation>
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
</context>
<context>
    <name>labels::PageSetupPanel</name>
    <message>
        <source>选择常用标签纸……</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>常用标签纸</source>
        <translation type="unfinished"></translation>
    </message>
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
</context>
<context>
    <name>labels::Renderer</name>
    <message>
        <source>The picture of the control &quot;%1&quot; cannot be shown: %2</source>
        <translation>控件“%1”的图片无法显示：%2</translation>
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
</TS>
