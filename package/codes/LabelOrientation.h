// Where a code row puts its caption: left of its field, or above it (the "LABELS=TOP" option);
// the code groups, expense filters and tab sheets hand it down to their rows.
#pragma once

enum class TLabelOrientation { Left, Top };
