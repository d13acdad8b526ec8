#pragma once

#include <cstdint>
#include <optional>

namespace LLHALVOR {

// What the installed-cards listing asks of the maker's PCI driver: how many of its cards are
// installed. The listing is given one of these, so it can be tried out without the library.
class CardDriver
{
public:
    virtual ~CardDriver() = default;

    // The count the driver reports (0 or less: none); nothing when the driver cannot be asked,
    // because the library or its count function is missing.
    virtual std::optional<std::int32_t> cardCount() = 0;
};

// The driver library itself, loaded and bound by name at the first question, not before.
class LibraryCardDriver : public CardDriver
{
public:
    std::optional<std::int32_t> cardCount() override;
};

} // namespace LLHALVOR
