#pragma once
// The look of the shop's small colour-change row while that prop cannot be had: whatever its layout
// holds, with no member, no button and no behaviour of its own.
#include "Shell/LayoutBoundLayer.h"
#include "Shell/VelLayerLoader.h"

class ChangeColourSmallDialogDisabled : public LayoutBoundLayer<ChangeColourSmallDialogDisabled> {
public:
    static const LayoutTable<ChangeColourSmallDialogDisabled>& layoutTable() {
        static const LayoutTable<ChangeColourSmallDialogDisabled> table{};
        return table;
    }

private:
    friend Pattern;
    ChangeColourSmallDialogDisabled() = default;
};

class ChangeColourSmallDialogDisabledLoader
    : public VelLayerLoader<ChangeColourSmallDialogDisabled, ChangeColourSmallDialogDisabledLoader> {};
