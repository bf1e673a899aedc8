// The file a calculation is mailed in and the text of the mail.
#pragma once

#include <string>

namespace orv::output {

// Naziv + "-" + NazivIzracuna + ".doc" (rich text, as the name of mailed documents has always
// been), each part with the characters a file name cannot hold — path separators included —
// replaced by "_", so the file stays in the mail folder.
std::string mailAttachmentName(const std::string& naziv, const std::string& nazivIzracuna);

// The program's line breaks (a single CR) as a mail writes them (LF).
std::string mailBodyText(const std::string& text);

}  // namespace orv::output
