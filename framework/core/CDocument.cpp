#include "CDocument.h"

#include "Afx.h"
#include "CDocTemplate.h"
#include "CFrameWnd.h"
#include "CView.h"
#include "CWinApp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <filesystem>

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_SAVE, CDocument::OnFileSave)
END_MESSAGE_MAP()

namespace {

std::string fullPath(const std::string& path) {
    std::error_code error;
    const auto absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

std::string baseName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void complain(const std::string& text) { AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION); }

std::string cannot(const char* verb, const std::string& path, const std::string& reason) {
    return std::string("Cannot ") + verb + " " + path + ": " + reason + ".";
}

// Closes a descriptor on every way out of a scope.
struct FileHandle {
    int fd;
    ~FileHandle() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

BOOL CDocument::OnNewDocument() {
    DeleteContents();
    path_.clear();
    SetModifiedFlag(FALSE);
    std::string name = template_ ? template_->GetDocString(1) : std::string();
    SetTitle(name.empty() ? "Untitled" : name);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(const std::string& path) {
    // Non-blocking, so that a FIFO without a writer cannot hang the program;
    // the type is checked on the open descriptor, so it cannot change between
    // the check and the read.
    FileHandle file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0) {
        const int error = errno;
        complain(error == ENOENT ? AfxFormatString1("%1 was not found.", path)
                                 : cannot("open", path, std::strerror(error)));
        return FALSE;
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) {
        complain(cannot("open", path, std::strerror(errno)));
        return FALSE;
    }
    if (S_ISDIR(st.st_mode)) {
        complain(cannot("open", path, "it is a folder"));
        return FALSE;
    }
    if (!S_ISREG(st.st_mode)) {
        complain(cannot("open", path, "not a regular file"));
        return FALSE;
    }
    const int flags = ::fcntl(file.fd, F_GETFL);
    if (flags >= 0) ::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK);
    DeleteContents();
    SetModifiedFlag(FALSE);
    CArchive archive(file.fd, CArchive::load, path);
    Serialize(archive);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(const std::string& requested) {
    // Save through a symbolic link into the file it names, as an editor does.
    std::string path = requested;
    std::error_code error;
    if (std::filesystem::is_symlink(path, error)) {
        const auto target = std::filesystem::canonical(path, error);
        if (!error) path = target.string();
    }
    const std::string folder = folderOf(path);
    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        complain(cannot("save", requested, "it is a folder"));
        return FALSE;
    }

    std::string temp = folder + "/." + baseName(path) + ".XXXXXX";
    FileHandle file{::mkostemp(temp.data(), O_CLOEXEC)};
    if (file.fd < 0) {
        complain(cannot("save", requested, std::strerror(errno)));
        return FALSE;
    }
    struct RemoveUnlessKept {
        const std::string& path;
        bool keep = false;
        ~RemoveUnlessKept() {
            if (!keep) ::unlink(path.c_str());
        }
    } tempGuard{temp};

    CArchive archive(file.fd, CArchive::store, path);
    Serialize(archive);
    // A new file gets the usual permissions; a replaced one keeps its own.
    mode_t mode = 0666;
    if (exists) {
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    if (::fchmod(file.fd, mode) != 0 || ::fsync(file.fd) != 0) {
        complain(cannot("save", requested, std::strerror(errno)));
        return FALSE;
    }
    const int fd = file.fd;
    file.fd = -1;
    if (::close(fd) != 0 || ::rename(temp.c_str(), path.c_str()) != 0) {
        complain(cannot("save", requested, std::strerror(errno)));
        return FALSE;
    }
    tempGuard.keep = true;
    if (FileHandle dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)}; dir.fd >= 0) ::fsync(dir.fd);

    SetModifiedFlag(FALSE);
    SetPathName(requested);
    return TRUE;
}

void CDocument::Serialize(CArchive&) {}

void CDocument::SetTitle(const std::string& title) {
    title_ = title;
    UpdateFrameTitle();
}

void CDocument::SetPathName(const std::string& path, BOOL addToRecent) {
    path_ = fullPath(path);
    SetTitle(baseName(path_));
    if (addToRecent)
        if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(path_);
}

void CDocument::UpdateFrameTitle() {
    if (!view_) return;
    if (auto* frame = dynamic_cast<CFrameWnd*>(view_->GetParent())) frame->OnUpdateFrameTitle();
}

void CDocument::OnFileSave() {
    std::string path = path_;
    if (path.empty()) {
        const auto chosen = AfxHost().fileDialog(AfxGetMainWnd(), FileDialogKind::Save, title_);
        if (!chosen || chosen->empty()) return;
        path = *chosen;
    }
    OnSaveDocument(path);
}
