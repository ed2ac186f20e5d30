#pragma once

#include <QString>

namespace data {

/// Brings the starter templates of a new version into a user's own template store: each
/// template of the starter store @p starter whose name the user's store @p store has never
/// held is added to it. A template of that name that the user has, edited or not, stays as it
/// is, and one that the user deleted stays deleted: the store keeps the names of the starter
/// templates it was given (table starter_templates). A store made before that table existed
/// takes every starter template it lacks once.
///
/// Throws Failure naming the store when it cannot be read or written; the stored templates
/// are then as they were (one transaction).
void addNewStarterTemplates(const QString &store, const QString &starter);

} // namespace data
