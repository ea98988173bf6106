#pragma once
// A document: its title, its path, its modified flag and its serialisation.
#include "CArchive.h"
#include "CCmdTarget.h"

#include <sys/stat.h>

#include <optional>
#include <string>

class CDocTemplate;
class CView;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    virtual BOOL OnNewDocument();
    // Opens `path` for reading and serialises from it. On failure a message
    // box names the path and the reason, and the document is unchanged.
    virtual BOOL OnOpenDocument(const std::string& path);
    // Serialises into a new file that replaces `path` only when complete.
    virtual BOOL OnSaveDocument(const std::string& path);
    virtual void Serialize(CArchive& ar);
    virtual void DeleteContents() {}

    const std::string& GetTitle() const { return title_; }
    virtual void SetTitle(const std::string& title);
    const std::string& GetPathName() const { return path_; }
    virtual void SetPathName(const std::string& path, BOOL addToRecent = TRUE);
    BOOL IsModified() const { return modified_; }
    void SetModifiedFlag(BOOL modified = TRUE) { modified_ = modified; }

    CDocTemplate* GetDocTemplate() const { return template_; }
    void SetDocTemplate(CDocTemplate* t) { template_ = t; }
    void AddView(CView* view) { view_ = view; }
    CView* GetFirstView() const { return view_; }
    // Updates the frame's title after the title changed.
    void UpdateFrameTitle();

    // The Save command (Ctrl+S): asks for a path when the document has none.
    // Saving onto its path asks first when the file there holds data that
    // this document did not write (a file opened but never read, or changed
    // since): No leaves the file and the document as they were.
    void OnFileSave();

    DECLARE_MESSAGE_MAP()

private:
    // Which file, and which state of it, a save last wrote.
    struct FileStamp {
        dev_t device;
        ino_t inode;
        off_t size;
        time_t seconds;
        long nanoseconds;
        static FileStamp of(const struct stat& st);
        bool operator==(const FileStamp&) const = default;
    };
    // Whether a save may replace the file at `path`, asking when it holds
    // data this document did not write.
    BOOL mayReplace(const std::string& path) const;

    std::optional<FileStamp> written_;
    std::string title_;
    std::string path_;
    BOOL modified_ = FALSE;
    CDocTemplate* template_ = nullptr;
    CView* view_ = nullptr;
};
