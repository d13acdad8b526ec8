#pragma once

#include "carddriver.h"

#include <optional>

// A driver that reports the count a test gives it, or nothing, as a driver whose library is
// missing does. It counts the questions in a counter the test keeps, since the listing owns it.
class FakeCardDriver : public LLHALVOR::CardDriver
{
public:
    FakeCardDriver(std::optional<std::int32_t> count, int &questions)
        : m_count(count)
        , m_questions(questions)
    {
    }

    std::optional<std::int32_t> cardCount() override
    {
        ++m_questions;
        return m_count;
    }

private:
    std::optional<std::int32_t> m_count;
    int &m_questions;
};
