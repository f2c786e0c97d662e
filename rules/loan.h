// The loan: its daily growth, bit for bit, and its repayment in full.
#pragma once

#include "rules/game_state.h"

namespace velmora {

// One day's interest: loan x 1.015, where the factor is the nearest value with
// a 64-bit significand, the product is rounded to a 64-bit significand and
// then to a double (both to nearest, ties to even). Computed with integers so
// the last bit is the same on every compiler and processor.
double growLoan(double loan);

// The loan in whole credits as the player sees it: truncated toward zero, of
// which the low 32 bits are kept (two's complement). The same rule holds for
// loans of 2^63 and more; from 2^84 on, and for an infinite loan, it is 0.
Int32 loanDueOf(double loan);

ActionResult repayLoan(GameState& state);

} // namespace velmora
