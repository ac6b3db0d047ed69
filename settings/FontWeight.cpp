#include "settings/FontWeight.h"

#include <QtGlobal>

namespace {
struct Named {
    int stored;
    int openType;
};

// Thin, ExtraLight, Light, Normal, Medium, DemiBold, Bold, ExtraBold, Black,
// and the ends of both scales.
constexpr Named Weights[] = {{0, 1},    {0, 100},  {12, 200}, {25, 300}, {50, 400}, {57, 500},
                             {63, 600}, {75, 700}, {81, 800}, {87, 900}, {99, 1000}};
constexpr int Count = int(sizeof Weights / sizeof Weights[0]);

// `value` between a and b of one scale, placed as far between c and d of the
// other, to the nearest whole weight.
int between(int value, int a, int b, int c, int d)
{
    if (b == a)
        return c;
    return c + ((value - a) * (d - c) * 2 + (b - a)) / ((b - a) * 2);
}

// `value` of the scale `from` on the scale `to`, through the named weights
// from `first` on.
int mapped(int value, int Named::*from, int Named::*to, int first)
{
    for (int i = first + 1; i < Count; ++i) {
        if (value <= Weights[i].*from)
            return between(value, Weights[i - 1].*from, Weights[i].*from, Weights[i - 1].*to,
                           Weights[i].*to);
    }
    return Weights[Count - 1].*to;
}
} // namespace

int FontWeight::toOpenType(int stored)
{
    // From Thin up: stored 0 is Thin, never the lightest OpenType weight.
    return mapped(qBound(StoredMin, stored, StoredMax), &Named::stored, &Named::openType, 1);
}

int FontWeight::toStored(int openType)
{
    return mapped(qBound(OpenTypeMin, openType, OpenTypeMax), &Named::openType, &Named::stored, 0);
}
