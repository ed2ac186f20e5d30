/*
 * Turns the bytes a printer would receive back into images that a test can compare or scan. The
 * ZPL, TSPL and Dymo decoders each walk the stream with one moving index, keep the printer's
 * settings in local variables, and add a label when they reach the command that prints or ends it.
 * Commands they do not know are stepped over without an error. PostScript is drawn by Ghostscript
 * and barcodes are read by zbarimg, both through files in a temporary folder that goes away when
 * the function returns.
 */
#include "testsupport/PrinterStreams.h"

#include "data/Failure.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cctype>

namespace testsupport {

namespace {

/// A 1-bit bitmap as rows of bytes, most significant bit first.
QImage bitmapImage(const QByteArray &rows, int bytesPerRow, int height, bool setBitIsBlack)
{
    // The width is a multiple of 8, so padding bits at the end of a row become part of the image.
    QImage image(bytesPerRow * 8, height, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < height; ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < bytesPerRow * 8; ++x) {
            const qsizetype at = qsizetype(y) * bytesPerRow + x / 8;
            // Dot 10 of a row is in byte 1 under the mask 0x80 >> 2 = 0x20. Bytes missing at the
            // end count as clear bits.
            const bool set = at < rows.size() && (uchar(rows.at(at)) & (0x80 >> (x % 8)));
            // One comparison serves both polarities: with setBitIsBlack false it is the clear bits
            // that are drawn black.
            if (set == setBitIsBlack)
                line[x] = 0;
        }
    }
    return image;
}

// Repeat counts of ZPL's compressed hex: G to Y are 1 to 19, g to z are 20 to 400 in steps of 20.
// M gives 7 and h gives 40. Zero means that the character is not a count.
int zplCount(char c)
{
    if (c >= 'G' && c <= 'Y')
        return c - 'G' + 1;
    if (c >= 'g' && c <= 'z')
        return (c - 'g' + 1) * 20;
    return 0;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

/// Decodes ZPL graphic data from @p at: @p total bytes in rows of @p bytesPerRow. Leaves @p at
/// on the first character after the data.
QImage zplGraphic(const QByteArray &s, qsizetype &at, int total, int bytesPerRow)
{
    // A row width of 0 gives height 0: no data is read and the image is null.
    const int height = bytesPerRow > 0 ? total / bytesPerRow : 0;
    const int digitsPerRow = bytesPerRow * 2;
    QByteArray rows;
    QByteArray row, previous;
    int repeat = 0;
    int done = 0;
    // Completes a row to its full width with the fill digit and keeps its hex text for ":". Called
    // on an empty row, it yields a whole row of the fill.
    const auto endRow = [&](char fill) {
        row = row.leftJustified(digitsPerRow, fill, true);
        rows += QByteArray::fromHex(row);
        previous = row;
        row.clear();
        ++done;
    };
    while (done < height && at < s.size()) {
        const char c = s.at(at);
        // The next command ends the data early; the image then has only the rows completed so far.
        if (c == '^' || c == '~')
            break;
        ++at;
        if (const int n = zplCount(c)) {
            // Counts in sequence add up: "hM" before a digit repeats it 40 + 7 = 47 times.
            repeat += n;
            continue;
        }
        if (hexValue(c) >= 0) {
            row += QByteArray(std::max(repeat, 1), char(std::toupper(c)));
            repeat = 0;
            // A run may cross the end of a row. With 2 bytes per row, "LF" is six F digits: FFFF
            // completes one row and FF begins the next.
            while (row.size() >= digitsPerRow) {
                const QByteArray rest = row.mid(digitsPerRow);
                row.truncate(digitsPerRow);
                endRow('0');
                row = rest;
            }
        } else if (c == ',') {
            endRow('0');
        } else if (c == '!') {
            // "!" fills the rest of the row with set bits, which are black, where "," leaves it
            // white.
            endRow('F');
        } else if (c == ':') {
            // The previous row is already full, so the fill adds nothing. On the first row there
            // is none, and a blank row results.
            row = previous;
            endRow('0');
        }
    }
    return bitmapImage(rows, bytesPerRow, done, true);
}

/// The comma-separated numbers after a command, up to the next "^" or "~".
QList<int> numbers(const QByteArray &s, qsizetype from, int count, qsizetype *end)
{
    QList<int> values;
    qsizetype at = from;
    while (values.size() < count && at < s.size()) {
        qsizetype stop = at;
        while (stop < s.size() && s.at(stop) != ',' && s.at(stop) != '^' && s.at(stop) != '~')
            ++stop;
        values << s.mid(at, stop - at).trimmed().toInt();
        // A "^" or "~" is not passed, so values missing before it come out as 0. At the end of the
        // stream the list is simply shorter, which is why callers read it with value().
        at = stop < s.size() && s.at(stop) == ',' ? stop + 1 : stop;
    }
    *end = at;
    return values;
}


} // namespace

// Graphics stored by ~DG are kept for the whole stream, as they are sent apart from the label that
// recalls them with ^XG.
QList<ReceivedLabel> decodeZpl(const QByteArray &s)
{
    QList<ReceivedLabel> labels;
    QHash<QByteArray, QImage> stored;
    QImage current;
    int copies = 1;
    QPoint home, field, placed;
    int shiftLeft = 0, top = 0, speed = 0;
    for (qsizetype at = 0; at + 3 <= s.size();) {
        const char prefix = s.at(at);
        if (prefix != '^' && prefix != '~') {
            ++at;
            continue;
        }
        const QByteArray command = s.mid(at + 1, 2).toUpper();
        at += 3;
        if (prefix == '~' && command == "DG") {
            // ~DGname,total,bytesPerRow,data
            const qsizetype comma = s.indexOf(',', at);
            if (comma < 0)
                break;
            const QByteArray name = s.mid(at, comma - at);
            qsizetype end = 0;
            const QList<int> size = numbers(s, comma + 1, 2, &end);
            at = end;
            // The key is the name just as sent, with any device prefix and extension; ^XG must
            // spell it the same way.
            stored.insert(name, zplGraphic(s, at, size.value(0), size.value(1)));
        } else if (command == "GF") {
            // ^GFA,binaryBytes,graphicBytes,bytesPerRow,data
            qsizetype end = 0;
            // The +2 skips the format letter and its comma. In "^GFA,800,800,10," the second and
            // third numbers give 800 / 10 = 80 rows of 80 dots.
            const QList<int> size = numbers(s, at + 2, 3, &end);
            at = end;
            current = zplGraphic(s, at, size.value(1), size.value(2));
            // The position is fixed with the settings in force now. Home (10,20), field (30,40),
            // ^LS5 and ^LT3 give (35,63), as a positive ^LS moves to the left.
            placed = home + field + QPoint(-shiftLeft, top);
        } else if (command == "LH" || command == "FO") {
            qsizetype end = 0;
            // The index stays before the numbers; the main loop steps over them to the next
            // prefix.
            const QList<int> xy = numbers(s, at, 2, &end);
            (command == "LH" ? home : field) = QPoint(xy.value(0), xy.value(1));
        } else if (command == "LS" || command == "LT" || command == "PR") {
            qsizetype end = 0;
            (command == "LS" ? shiftLeft : command == "LT" ? top : speed) = numbers(s, at, 1, &end).value(0);
        } else if (command == "XG") {
            const qsizetype comma = s.indexOf(',', at);
            const qsizetype caret = s.indexOf('^', at);
            const qsizetype stop = comma >= 0 && (caret < 0 || comma < caret) ? comma : caret;
            // An unknown name gives a null image, and so no label at ^XZ.
            current = stored.value(s.mid(at, stop - at));
            placed = home + field + QPoint(-shiftLeft, top);
        } else if (command == "PQ") {
            qsizetype end = 0;
            copies = std::max(1, numbers(s, at, 1, &end).value(0));
        } else if (command == "XA") {
            // Only the image, the copies and the field origin start afresh with a label. Home,
            // shifts and speed stay in force for the labels that follow.
            current = QImage();
            copies = 1;
            field = QPoint();
        } else if (command == "XZ") {
            // A format without a graphic, such as one that only changes settings, gives no label.
            if (!current.isNull())
                labels.append({current, copies, placed, speed});
            current = QImage();
        }
    }
    return labels;
}

QList<ReceivedLabel> decodeTspl(const QByteArray &s)
{
    QList<ReceivedLabel> labels;
    QImage current;
    QPoint reference, shift, placed;
    int speed = 0;
    // A single number is the vertical part: "12" gives (0,12), "8,16" gives (8,16).
    const auto point = [](const QByteArray &text) {
        const QList<QByteArray> xy = text.trimmed().split(',');
        return xy.size() >= 2 ? QPoint(xy.at(0).trimmed().toInt(), xy.at(1).trimmed().toInt())
                              : QPoint(0, xy.value(0).trimmed().toInt());
    };
    qsizetype at = 0;
    while (at < s.size()) {
        qsizetype eol = s.indexOf('\n', at);
        if (eol < 0)
            eol = s.size();
        const QByteArray line = s.mid(at, eol - at).trimmed();
        if (line.startsWith("BITMAP ")) {
            // BITMAP x,y,widthBytes,height,mode,data: the data are raw bytes, and may hold
            // line breaks of their own.
            const QList<QByteArray> fields = line.mid(7).split(',');
            const int widthBytes = fields.value(2).toInt();
            const int height = fields.value(3).toInt();
            // Walks past the five commas of the header and stops on the first raw byte.
            qsizetype data = at + 7;
            for (int commas = 0; commas < 5 && data < s.size(); ++data)
                if (s.at(data) == ',')
                    ++commas;
            const qsizetype bytes = qsizetype(widthBytes) * height;
            // In TSPL a clear bit is a black dot, hence the false.
            current = bitmapImage(s.mid(data, bytes), widthBytes, height, false);
            placed = reference + shift + QPoint(fields.value(0).toInt(), fields.value(1).toInt());
            // The jump goes by the byte count, never by line ends, so data that happen to look
            // like a command are not read as one.
            at = data + bytes;
            continue;
        }
        if (line.startsWith("PRINT") && !current.isNull()) {
            const QList<QByteArray> fields = line.mid(5).trimmed().split(',');
            const int sets = std::max(1, fields.value(0).toInt());
            const int copies = fields.size() > 1 ? std::max(1, fields.value(1).toInt()) : 1;
            // "PRINT 2,3" counts as 6 copies. The image stays until CLS, so another PRINT gives
            // the label again.
            labels.append({current, sets * copies, placed, speed});
        } else if (line.startsWith("REFERENCE ")) {
            reference = point(line.mid(10));
        } else if (line.startsWith("SHIFT ")) {
            shift = point(line.mid(6));
        } else if (line.startsWith("SPEED ")) {
            speed = line.mid(6).trimmed().toInt();
        } else if (line == "CLS") {
            current = QImage();
        }
        at = eol + 1;
    }
    return labels;
}

QList<ReceivedLabel> decodeDymo(const QByteArray &s)
{
    QList<ReceivedLabel> labels;
    int bytesPerLine = 0;
    int labelLength = 0;
    QByteArray rows;
    int lines = 0;
    // Ends a label at a feed command or at the end of the stream. Without any lines it adds
    // nothing, so two feeds in a row do not make an empty label.
    const auto endLabel = [&] {
        // The blank lines at the end of a label are not sent: the label length says them.
        if (lines > 0 && lines < labelLength) {
            // With a length of 300 and 250 lines received, 50 blank lines are added. A length
            // below the number of lines cuts nothing.
            rows += QByteArray(qsizetype(labelLength - lines) * bytesPerLine, '\0');
            lines = labelLength;
        }
        if (lines > 0 && bytesPerLine > 0)
            labels.append({bitmapImage(rows, bytesPerLine, lines, true), 1, QPoint(), 0});
        rows.clear();
        lines = 0;
    };
    for (qsizetype at = 0; at < s.size();) {
        const uchar c = uchar(s.at(at));
        // A data line can be measured only once ESC D has set its width; a line cut off by the end
        // of the stream is padded with white.
        if (c == 0x16 && bytesPerLine > 0) {
            rows += s.mid(at + 1, bytesPerLine).leftJustified(bytesPerLine, '\0', true);
            ++lines;
            at += 1 + bytesPerLine;
        } else if (c == 0x1B && at + 1 < s.size()) {
            const char command = s.at(at + 1);
            if (command == 'D' && at + 2 < s.size()) {
                bytesPerLine = uchar(s.at(at + 2));
                at += 3;
            } else if (command == 'f' && at + 3 < s.size()) {
                const int feed = uchar(s.at(at + 3));
                rows += QByteArray(qsizetype(feed) * bytesPerLine, '\0');
                lines += feed;
                at += 4;
            } else if (command == 'L' && at + 3 < s.size()) {
                // High byte first: 1 and 44 give 1 * 256 + 44 = 300 lines.
                labelLength = uchar(s.at(at + 2)) * 256 + uchar(s.at(at + 3));
                at += 4;
            } else if (command == 'E' || command == 'G') {
                endLabel();
                at += 2;
            } else if (command == 'B' || (command >= 'c' && command <= 'h') || command == '@' || command == 'A') {
                // ESC B has a parameter byte, which is skipped too so that it is not read as a
                // command.
                at += command == 'B' ? 3 : 2;
            } else {
                ++at;
            }
        } else {
            ++at;
        }
    }
    endLabel();
    return labels;
}

QList<QImage> rasterisePostScript(const QByteArray &stream, int dpi)
{
    QTemporaryDir dir;
    QFile input(dir.filePath(QStringLiteral("job.ps")));
    if (!dir.isValid() || !input.open(QIODevice::WriteOnly) || input.write(stream) != stream.size())
        throw data::Failure(QStringLiteral("The PostScript stream could not be written for Ghostscript."));
    // Closing writes out the buffered bytes before Ghostscript opens the file.
    input.close();
    QProcess gs;
    gs.start(QStringLiteral("gs"), {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                                    QStringLiteral("-dNOPAUSE"), QStringLiteral("-sDEVICE=pnggray"),
                                    QStringLiteral("-r%1").arg(dpi),
                                    QStringLiteral("-sOutputFile=") + dir.filePath(QStringLiteral("page%03d.png")),
                                    input.fileName()});
    // A missing gs program ends up here as well, since waiting for a process that did not start
    // returns false.
    if (!gs.waitForFinished(120000) || gs.exitCode() != 0)
        throw data::Failure(QStringLiteral("Ghostscript failed: %1").arg(QString::fromUtf8(gs.readAllStandardError())));
    QList<QImage> pages;
    // The zero-padded page numbers make the order by name the order of the pages.
    const QStringList files = QDir(dir.path()).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name);
    for (const QString &file : files)
        pages.append(QImage(dir.filePath(file)));
    return pages;
}

QStringList scanBarcodes(const QImage &image)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("label.png"));
    // A margin of white, as the label's surroundings give a scanner.
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    // The 40 extra pixels are a margin of 20 on each side.
    QImage framed(gray.width() + 40, gray.height() + 40, QImage::Format_Grayscale8);
    framed.fill(255);
    // Copied row by row because QImage pads its scan lines, and the two images differ in width.
    for (int y = 0; y < gray.height(); ++y)
        std::copy_n(gray.constScanLine(y), gray.width(), framed.scanLine(y + 20) + 20);
    if (!dir.isValid() || !framed.save(path))
        throw data::Failure(QStringLiteral("The label could not be saved for zbarimg."));
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), path});
    zbar.waitForFinished(60000);
    // One entry for each line zbarimg prints, with the barcode type before the data. An image
    // without a barcode gives an empty list, not a failure.
    QStringList found = QString::fromUtf8(zbar.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // Sorted so that a test does not depend on the order in which the scanner finds the codes.
    found.sort();
    return found;
}

} // namespace testsupport
