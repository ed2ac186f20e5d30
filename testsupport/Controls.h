#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

namespace testsupport {

/// The child of @p window whose objectName is @p name: the window's control of that name.
/// A missing control ends the test run at once, naming it, since every check on it would be
/// meaningless.
template <typename T>
T *control(const QObject *window, const char *name)
{
    T *found = window->findChild<T *>(QString::fromUtf8(name));
    if (!found)
        qFatal("The window has no control named %s of the expected type.", name);
    return found;
}

} // namespace testsupport
