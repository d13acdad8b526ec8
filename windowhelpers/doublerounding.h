#pragma once

// Drawing arithmetic that gives the same pixels on every processor. The 32-bit x86 processors
// without SSE2 (the i386 architecture's floating-point unit, the x87) work in extended precision
// and round a value to its type only when they store it. While a DoubleRounding lives, the unit
// rounds every result to double precision, as the other processors do, and singlePrecision()
// takes a value through memory so that it really is a float. Elsewhere both cost nothing.

#include <cfloat>

#if FLT_EVAL_METHOD != 0 && defined(__i386__)
#include <fpu_control.h>
#endif

namespace windowhelpers {

#if FLT_EVAL_METHOD != 0 && defined(__i386__)
class DoubleRounding
{
public:
    DoubleRounding()
    {
        _FPU_GETCW(m_saved);
        fpu_control_t word = (m_saved & ~_FPU_EXTENDED) | _FPU_DOUBLE;
        _FPU_SETCW(word);
    }
    ~DoubleRounding() { _FPU_SETCW(m_saved); }
    DoubleRounding(const DoubleRounding &) = delete;
    DoubleRounding &operator=(const DoubleRounding &) = delete;

private:
    fpu_control_t m_saved;
};

inline float singlePrecision(double value)
{
    const volatile float stored = static_cast<float>(value);
    return stored;
}
#else
struct DoubleRounding
{
};

inline float singlePrecision(double value)
{
    return static_cast<float>(value);
}
#endif

} // namespace windowhelpers
