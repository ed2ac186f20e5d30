#pragma once

class QCoreApplication;

namespace translations {

/// Installs Qt's own Chinese translations (its dialogs and standard buttons) and the
/// program's Chinese catalogue on the application, which owns the translators. Every screen
/// of the program is Chinese whatever the system locale: the clerks' shops are. A missing
/// Qt catalogue (the translations package not installed) leaves Qt's own texts in English
/// and is no failure; the program's catalogue is built into the executable.
void installChinese(QCoreApplication &application);

} // namespace translations
