/*
 * Keeps a JSON object on disk that maps each template name to an object of field answers. A run
 * reads the whole object, asks field by field, then writes the whole object back with one
 * template's entry replaced, so the other entries carry over.
 */
#include "ui/PrintFieldsDialog.h"

#include "data/BoundedFile.h"
#include "data/ProgramDir.h"
#include "labels/DialogSeam.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace ui {

namespace {

QString memoryPath()
{
    return QDir(data::programDir()).filePath(QStringLiteral("printfields.json"));
}

QJsonObject readMemory()
{
    // A settings file of a few answers: anything larger is no file of ours.
    const std::optional<QByteArray> bytes = data::readBoundedFile(memoryPath(), 1024 * 1024);
    // No bytes or malformed JSON both give an empty object, so the boxes then start blank.
    return bytes ? QJsonDocument::fromJson(*bytes).object() : QJsonObject();
}

void writeMemory(const QJsonObject &memory)
{
    // QSaveFile replaces the old file only at commit, so a write that breaks off leaves the
    // earlier answers intact.
    QSaveFile file(memoryPath());
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QJsonDocument(memory).toJson(QJsonDocument::Indented));
    file.commit();
}

} // namespace

std::optional<QHash<QString, QString>> askPrintFields(QWidget *parent, const QString &templateName,
                                                      const QStringList &fields)
{
    QJsonObject memory = readMemory();
    QJsonObject last = memory.value(templateName).toObject();
    QHash<QString, QString> answers;
    for (const QString &field : fields) {
        const std::optional<QString> answer =
            labels::dialogs().inputText(parent, QStringLiteral("打印时填写"),
                                        QStringLiteral("模板“%1”的“%2”：").arg(templateName, field),
                                        last.value(field).toString(), 200);
        // Cancelling any box returns before writeMemory, so answers already typed in this run are
        // not remembered.
        if (!answer)
            return std::nullopt;
        answers.insert(field, *answer);
        // Stored answers to fields not asked for now survive: with A=1, B=2 stored and B answered
        // 3, the entry becomes A=1, B=3 while the caller gets only B=3.
        last.insert(field, *answer);
    }
    memory.insert(templateName, last);
    writeMemory(memory);
    return answers;
}

} // namespace ui
