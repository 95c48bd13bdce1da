// The lines the rewrite writes into the client's DTD, as one table of
// formats: "%s" stands for the relative path of the row's selected pack,
// "%%" for one percent sign, "\n" for a line end.
#pragma once

#include <string>

namespace swaplin {

enum class DtdFormat { E1, E2, E3, S1, S2, I1, I2, I3, N1, N2, N3, C1, D1 };

// The format text of a line, exactly as the DTD gets it.
const wchar_t* dtdFormatText(DtdFormat format);

// The line made from a format: "%s" replaced by the relative pack path,
// "%%" by "%".
std::wstring formatDtdLine(DtdFormat format, const std::wstring& relativePath = std::wstring());

}  // namespace swaplin
