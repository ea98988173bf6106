#pragma once
// Path names taken apart and put together as text, byte for byte: a path
// need not be valid UTF-8, and nothing here touches the file system except
// FullPath, which asks for the working folder.
#include <string>

namespace paths {

// "a/b/c" -> "c"; "c" -> "c"; "/c" -> "c".
std::string BaseName(const std::string& path);
// "a/b/c" -> "a/b"; "c" -> "."; "/c" -> "/".
std::string FolderOf(const std::string& path);
// An absolute, normalised form of `path`; `path` itself when the working
// folder cannot be read.
std::string FullPath(const std::string& path);
// The path a chain of symbolic links ends at (which need not exist), or
// `path` when it is no link. A loop or a broken chain ends where it stops.
std::string FollowLinks(const std::string& path);

}  // namespace paths
