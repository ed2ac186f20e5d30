#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace ui {

/// Asks the clerk, one box each, for the fields the template @p templateName asks for at
/// printing (@p fields), each box starting on the value given at the template's last run.
/// The answers are remembered per template in printfields.json beside system.ini; a file
/// that cannot be written keeps the last answers unremembered, never stops the run.
/// @return the answers, or nothing when the clerk cancelled.
std::optional<QHash<QString, QString>> askPrintFields(QWidget *parent, const QString &templateName,
                                                      const QStringList &fields);

} // namespace ui
