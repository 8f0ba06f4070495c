#pragma once
// The look of the shop's big colour-change row while that prop cannot be had: whatever its layout
// holds, with no member, no button and no behaviour of its own.
#include "Shell/LayoutBoundLayer.h"
#include "Shell/VelLayerLoader.h"

class ChangeColourBigDialogDisabled : public LayoutBoundLayer<ChangeColourBigDialogDisabled> {
public:
    static const LayoutTable<ChangeColourBigDialogDisabled>& layoutTable() {
        static const LayoutTable<ChangeColourBigDialogDisabled> table{};
        return table;
    }

private:
    friend Pattern;
    ChangeColourBigDialogDisabled() = default;
};

class ChangeColourBigDialogDisabledLoader
    : public VelLayerLoader<ChangeColourBigDialogDisabled, ChangeColourBigDialogDisabledLoader> {};
