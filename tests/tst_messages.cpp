#include "testsupport/TestMain.h"

#include <QAbstractButton>
#include <QMessageBox>

/// What the clerk reads with the translations the program loads at start-up: Qt's own
/// dialogs and the program's messages in Chinese.
class TestMessages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void qtDialogsSpeakChinese()
    {
        QMessageBox box(QMessageBox::Question, QStringLiteral("条码打印"), QStringLiteral("?"),
                        QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Save | QMessageBox::Discard);
        QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
        QCOMPARE(box.button(QMessageBox::Save)->text(), QStringLiteral("保存"));
    }

    void programMessagesSpeakChinese()
    {
        QCOMPARE(QObject::tr("Export to PDF"), QStringLiteral("导出为 PDF"));
    }
};

BARCODE_TEST_MAIN(TestMessages)
#include "tst_messages.moc"
