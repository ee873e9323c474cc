#include "platform/ScratchFolder.h"

#include "platform/Names.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Removes everything inside the folder held by the descriptor, which it
// takes over. Entries are named relative to their folder, so the depth does
// not matter and a link is never followed.
void emptyFolder(int fd)
{
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    while (const dirent *e = ::readdir(dir)) {
        const char *n = e->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        struct stat st;
        if (::fstatat(::dirfd(dir), n, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            const int sub = ::openat(::dirfd(dir), n, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub >= 0)
                emptyFolder(sub);
            ::unlinkat(::dirfd(dir), n, AT_REMOVEDIR);
        } else {
            ::unlinkat(::dirfd(dir), n, 0);
        }
    }
    ::closedir(dir);
}

} // namespace

ScratchFolder::ScratchFolder(const QString &templatePath)
{
    QByteArray native = NativeName(templatePath);
    if (!native.endsWith("XXXXXX") || !::mkdtemp(native.data()))
        return;
    m_native = native;
    m_path = NameText(native);
}

ScratchFolder::~ScratchFolder()
{
    if (m_native.isEmpty())
        return;
    const int fd = ::open(m_native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0)
        emptyFolder(fd);
    ::rmdir(m_native.constData());
}

} // namespace platform
