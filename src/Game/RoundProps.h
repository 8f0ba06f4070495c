#pragma once
// What the round logic and the board ask of the props of a round: the scheduler that draws the next
// prop and its interval, the prop values, and the colour-block patterns. The props module installs its
// implementation; while none is installed a round places no props and applies no colour change.
class RoundProps {
public:
    virtual ~RoundProps() = default;

    // The installed implementation, or null. Not owned: the installer keeps it alive while installed.
    static RoundProps* get();
    static void install(RoundProps* props);

    // Drops the round's scheduler so that its next use builds it afresh (and uses up owned items).
    virtual void freeScheduler() = 0;
    virtual bool getHasProp() = 0;
    // Draws the next prop type and its appearance interval.
    virtual void beginRandProp() = 0;
    virtual int getAppearIntervalTime() = 0;
    virtual int getCurrentPropType() = 0;
    // No current prop: a new one is drawn on the next frame.
    virtual void resetProp() = 0;
    // The prop's value: seconds for time props, the multiplier for score props; 0 when not offered.
    virtual float getPropValue(int propType) = 0;
    // Fills `matrix` with a pattern of `kind` (1 = one-colour, 4 = four-colour); false when no pattern
    // is available, with the matrix left as it was.
    virtual bool getBlockInfo(int matrix[7][8], int kind) = 0;
};
