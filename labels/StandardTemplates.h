#pragma once

#include "labels/Template.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace labels {

/// The templates a new template store starts with, by name. The first is "标准模板", the
/// protected template of the store. All are in centimetres.
QList<QPair<QString, Template>> standardTemplates();

} // namespace labels
