#include "carddriver.h"

#include "llhalvor.h"

namespace LLHALVOR {

std::optional<std::int32_t> LibraryCardDriver::cardCount()
{
    BindDriverLibrary();
    // The count function alone is enough: a library that lacks some other export still counts.
    if (!GetNumCards)
        return std::nullopt;
    return GetNumCards();
}

} // namespace LLHALVOR
