#pragma once

#include <QStringList>

namespace data {
class CredentialCipher;
}

namespace app {

/// True for the command-line modes of the templates: --init-shared-store, --templates,
/// --export-template, --import-template and --publish.
bool isTemplateCommand(const QString &mode);

/// Runs one of them on the shared store that install.ini names, or on the local store when it
/// names none. Results go to standard output; failures are thrown as data::Failure.
int runTemplateCommand(const QStringList &args, const data::CredentialCipher &cipher);

/// With a shared store in install.ini: brings the local template cache up to the published
/// templates and sends the spooled print runs. A server that cannot be reached is said once
/// on standard error, and the command goes on with the cache and the spool. @return whether a
/// shared store is configured and answered.
bool syncWithSharedStore(const data::CredentialCipher &cipher);

} // namespace app
