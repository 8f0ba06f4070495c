#pragma once
// The look of the shop's double-score row while that prop cannot be had: whatever its layout
// holds, with no member, no button and no behaviour of its own.
#include "Shell/LayoutBoundLayer.h"
#include "Shell/VelLayerLoader.h"

class DoubleScoreDialogDisabled : public LayoutBoundLayer<DoubleScoreDialogDisabled> {
public:
    static const LayoutTable<DoubleScoreDialogDisabled>& layoutTable() {
        static const LayoutTable<DoubleScoreDialogDisabled> table{};
        return table;
    }

private:
    friend Pattern;
    DoubleScoreDialogDisabled() = default;
};

class DoubleScoreDialogDisabledLoader
    : public VelLayerLoader<DoubleScoreDialogDisabled, DoubleScoreDialogDisabledLoader> {};
