/*
 * Loads and saves a document through a CArchive laid over a file descriptor, and keeps its path,
 * title and frame caption in step. Opening checks the file before the old contents are dropped;
 * saving goes through AtomicFile and updates the document's state after the commit. The Save
 * command also remembers a stamp of the file it wrote, and mayReplace compares the file on disk
 * with it to decide whether to ask before overwriting.
 */
#include "CDocument.h"

#include "Afx.h"
#include "AtomicFile.h"
#include "CDocTemplate.h"
#include "CFrameWnd.h"
#include "CView.h"
#include "CWinApp.h"
#include "PathNames.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_SAVE, CDocument::OnFileSave)
END_MESSAGE_MAP()

namespace {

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
    // Goes through SetTitle and not SetPathName, so the path stays empty and the next Save command
    // asks for one.
    SetTitle(name.empty() ? "Untitled" : name);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(const std::string& path) {
    // Non-blocking, so that a FIFO without a writer cannot hang the program;
    // the type is checked on the open descriptor, so it cannot change between
    // the check and the read.
    FileHandle file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0) {
        // Copied at once, because the calls that build the message may change errno.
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
    // Non-blocking mode was needed just for the open; Serialize gets an ordinary blocking
    // descriptor. If the flags cannot be read they are left as they are.
    const int flags = ::fcntl(file.fd, F_GETFL);
    if (flags >= 0) ::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK);
    // Nothing of the old document is touched before this point, so each failure above leaves it
    // intact.
    DeleteContents();
    SetModifiedFlag(FALSE);
    CArchive archive(file.fd, CArchive::load, path);
    Serialize(archive);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(const std::string& path) {
    AtomicFile file(path);
    if (const Outcome opened = file.open(); !opened) {
        complain(cannot("save", path, opened.why()));
        return FALSE;
    }
    // The archive writes to the temporary file's descriptor but carries the name of the final
    // target, with links followed.
    CArchive archive(file.fd(), CArchive::store, file.target());
    Serialize(archive);
    if (const Outcome committed = file.commit(); !committed) {
        complain(cannot("save", path, committed.why()));
        return FALSE;
    }
    // Reached after the rename only: a failed commit leaves the modified flag and the old path in
    // place.
    SetModifiedFlag(FALSE);
    SetPathName(path);
    return TRUE;
}

void CDocument::Serialize(CArchive&) {}

void CDocument::SetTitle(const std::string& title) {
    title_ = title;
    UpdateFrameTitle();
}

// Stores the full path, titles the document with its last component and, unless told otherwise,
// adds the full path to the recent files.
void CDocument::SetPathName(const std::string& path, BOOL addToRecent) {
    path_ = paths::FullPath(path);
    SetTitle(paths::BaseName(path_));
    if (addToRecent)
        if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(path_);
}

void CDocument::UpdateFrameTitle() {
    // Without a view there is no way to reach the frame, as while a new document is first set up;
    // the caption is then left alone.
    if (!view_) return;
    if (auto* frame = dynamic_cast<CFrameWnd*>(view_->GetParent())) frame->OnUpdateFrameTitle();
}

// Replacing the file normally changes the inode, and rewriting it in place changes the size or the
// modification time, so either makes the stamp differ.
CDocument::FileStamp CDocument::FileStamp::of(const struct stat& st) {
    return {st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

BOOL CDocument::mayReplace(const std::string& path) const {
    struct stat st {};
    // Nothing there (any more), or nothing a save could lose: the save goes
    // ahead and reports what stands in its way.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return TRUE;
    // An opened file has no stamp until the Save command writes it, so the first save onto it
    // asks, while repeated saves with no outside change do not.
    if (written_ && *written_ == FileStamp::of(st)) return TRUE;
    const CWinApp* app = AfxGetApp();
    const std::string name = app && *app->m_pszAppName != '\0' ? app->m_pszAppName : "this program";
    const std::string question =
        path + " already holds data that " + name + " did not write and does not keep.\nReplace it with this document?";
    // The second button, No, is the default, so pressing Enter by reflex does not overwrite the
    // file.
    return AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void CDocument::OnFileSave() {
    std::string path = path_;
    if (path.empty()) {
        // The file dialog itself asks before it names an existing file.
        const auto chosen = AfxHost().fileDialog(AfxGetMainWnd(), FileDialogKind::Save, title_);
        if (!chosen || chosen->empty()) return;
        path = *chosen;
    } else if (!mayReplace(path)) {
        return;
    }
    if (!OnSaveDocument(path)) return;
    // Taken afresh after each save, because the rename puts a new file at the path and the
    // previous stamp would no longer match. If the file cannot be examined the stamp is dropped,
    // and data found there later is treated as foreign.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        written_ = FileStamp::of(st);
    else
        written_.reset();
}
