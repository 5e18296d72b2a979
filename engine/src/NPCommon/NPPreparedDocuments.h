#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "NPXmlNode.h"

struct r3aFile;

// XML documents the start reads, parsed ahead on a helper thread while the main thread does
// something else (the window being made). A list file names them, one a line, each read through
// the folder given as NPXmlHelper::LoadDocument reads it. A later LoadDocument of a listed name
// takes the parsed document instead of parsing the file again, but only when the file it opened
// is the very file the helper parsed (r3a::FileIdentity): a file replaced or changed since, or an
// update-folder copy the helper did not see, is read as before. A name loaded before the helper
// came to it is left to the loader, and the helper skips it.
namespace NPPreparedDocuments {

// Any thread may load while the helper runs; Prepare and Drop belong to one thread.
struct Report {
    size_t listed = 0; // names the list held (lines that are no contained name are skipped)
    size_t taken = 0;  // documents a load took
};

// Starts the helper on the names of listFile (read through folder). Drops any earlier set first.
void Prepare(const std::string& listFile, const char* folder);
// Waits for the helper, frees what no load took, and tells how the set served; an empty report
// when there was none.
Report Drop();
// Whether a set is being prepared or kept.
bool Active();
// Waits until the helper has gone through the whole list (at once with no set).
void Wait();

// For NPXmlHelper::LoadDocument: the document parsed ahead for path (read through folder, at most
// maxBytes) when file, open on path, is the file that was parsed; null otherwise. Waits while the
// helper is parsing that very name.
std::unique_ptr<TiXmlDocument> Take(const std::string& path, const char* folder, r3aFile* file,
                                    size_t maxBytes);

} // namespace NPPreparedDocuments
