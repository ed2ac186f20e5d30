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

} // namespace app
