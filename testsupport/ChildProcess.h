#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <sys/resource.h>

namespace testsupport {

/// What a forked child runs under.
struct ChildLimits
{
    /// Under root, which file permissions do not stop, become the user "nobody" first, so
    /// that refusals are the file system's.
    bool unprivileged = true;
    /// A file-size limit, with SIGXFSZ ignored so that a write beyond it is refused.
    rlim_t fileSize = RLIM_INFINITY;
};

/// Runs @p body in a forked child under @p limits and returns the bytes it returned;
/// "<child died>" when the child did not end normally.
QByteArray outputOfChild(const ChildLimits &limits, const std::function<QByteArray()> &body);

/// Runs @p body in a forked child under @p limits; returns the data::Failure's message, "" when
/// body returned normally, "<child died>" when the child did not end normally.
QString failureInChild(const ChildLimits &limits, const std::function<void()> &body);

} // namespace testsupport
