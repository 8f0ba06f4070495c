#pragma once
// The props of a round as the round logic and the board reach them: the scheduler (GameProp), the prop
// values it offers and the colour-block patterns (DiamondColorBlockInfo). One process-wide object;
// the in-round display installs it when it is built, so every round on screen has its props.
#include "Game/RoundProps.h"

class PropsInPlay : public RoundProps {
public:
    // Installs the process-wide object (again, if a test installed another or none).
    static void installForRounds();

    void freeScheduler() override;
    bool getHasProp() override;
    void beginRandProp() override;
    int getAppearIntervalTime() override;
    int getCurrentPropType() override;
    void resetProp() override;
    float getPropValue(int propType) override;
    bool getBlockInfo(int matrix[7][8], int kind) override;
};
