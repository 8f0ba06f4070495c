#pragma once
// The daily login gift ("ccb/Dailybonus.ccbi", class "GetRewardLayer"), built by the daily check when
// a gift is due and shown until its confirm button pays the gift and takes it away. It shows one of
// seven day pictures; it runs no timeline of its own.
//
// Loading it also starts the count of rounds played afresh: that count runs from one day's gift to
// the next.
#include "Dialogs/DialogLayer.h"
#include "Shell/VelLayerLoader.h"
#include "engine/scene/Sprite.h"

class DailyLoginDialog : public DialogLayer<DailyLoginDialog> {
public:
    static constexpr int kDays = 7;
    // Gift types of the daily reward table.
    static constexpr int kGiftDoubleScore = 3;
    static constexpr int kGiftTime = 4;
    static constexpr int kGiftSmallChangeColor = 5;
    static constexpr int kGiftBigChangeColor = 6;
    static constexpr int kGiftLives = 7;

    static const LayoutTable<DailyLoginDialog>& layoutTable();
    bool init() override { return engine::Layer::init(); }
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    // Remembers `day` (1 to 7) and shows its picture; any other day shows none.
    void DialyLayerRefresh(int day);
    // Pays the gift of `day` from the daily reward table; a day without a row, or a row of an unknown
    // type, pays nothing.
    void getRewardrefresh(int day);
    int getDay() const { return m_day; }

    void clickComfirn(engine::Ref* sender);

    engine::Sprite* getDayPicture(int day) const {
        return day >= 1 && day <= kDays ? m_dayPictures[day - 1].get() : nullptr;
    }

private:
    friend Pattern;
    DailyLoginDialog() = default;

    engine::RefPtr<engine::Sprite> m_dayPictures[kDays];
    int m_day = 0;
};

class DailyLoginDialogLoarder : public VelLayerLoader<DailyLoginDialog, DailyLoginDialogLoarder> {};
