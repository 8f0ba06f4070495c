#pragma once
// One row of the rank extract on the main menu: rank, name and best score. The row carries no
// pictures of its own: the head and flag arguments callers pass are accepted and change nothing on
// screen. The player's own row is marked (a bar of its own colour and a "you" tag), so that players
// find the name the board shows for them; an example row (shown where there is no board at all) is
// greyed and never marked, so that it cannot pass for a player.
//
// A name too long for the room left of the score is shown shortened with an ellipsis (the label keeps
// the shortened text). A row turned into a notice shows only the notice in a box over the row.
//
// A dialog class without the frame: its init builds nothing, so none of the frame's parts exist and
// the row is never moved between the stage positions.
#include <string>

#include "Dialogs/BaseDialog.h"
#include "Shell/LayoutBoundLayer.h"
#include "Shell/VelLayerLoader.h"
#include "engine/base/RefPtr.h"
#include "engine/layout/LayoutAnimationManager.h"
#include "engine/scene/LabelTTF.h"

class UserBar : public LayoutBoundLayer<UserBar, BaseDialog> {
public:
    // The layout's head picture, hidden while the row is a notice or blank (no rank shown).
    static constexpr const char* kHeadNodeName = "UserHead";
    // The layout's marks of the player's own row, hidden on every other row.
    static constexpr const char* kSelfBarNodeName = "UserBarSelf";
    static constexpr const char* kSelfTagNodeName = "UserSelfTag";

    static const LayoutTable<UserBar>& layoutTable();
    bool init() override { return true; }
    void onEnter() override;

    // Rank, name, best score, two head pictures, two flag pictures, whether the row is the player's.
    void setUserInfo(const std::string& rank, const std::string& name, const std::string& topScore,
                     const std::string& headPic, const std::string& headPic2, const std::string& flagPic,
                     const std::string& flagPic2, bool self);
    void setRankNUM(const std::string& rank);
    void setUserName(const std::string& name);
    void setUserTopScore(const std::string& topScore);
    void setUserHeadPic(const std::string&, const std::string&) {}
    void setUserInternationFlagsPic(const std::string&, const std::string&) {}
    void setPointSelf(bool self);
    // Greys the row as an example (or gives it back its colours); an example row shows no self mark.
    void setExample(bool example);
    bool isExample() const { return m_example; }
    // Whether the self mark is on screen.
    bool showsSelfMark() const;
    // Turns the row into a notice: the name label takes a box of `size` with `text`, and the rank and
    // score give it their room. The row stays a notice: later names show in the box.
    void showNotice(const std::string& text, const engine::Size& size);
    bool isNotice() const;
    bool isPointSelf() const { return m_self; }

    void setAnimationManager(engine::LayoutAnimationManager* manager) { m_animationManager = manager; }
    engine::LayoutAnimationManager* getAnimationManager() const { return m_animationManager.get(); }

    engine::LabelTTF* getRankLabel() const { return m_rankNum.get(); }
    engine::LabelTTF* getNameLabel() const { return m_userName.get(); }
    engine::LabelTTF* getTopScoreLabel() const { return m_userTopScore.get(); }

private:
    friend Pattern;
    UserBar() = default;
    // The name (full, as set) fitted to the room the score leaves, or the notice layout.
    void arrange();
    engine::Node* findChild(const char* name) const;
    // The texts' and pictures' colours: greyed as an example, light on the player's bar, else the
    // layout's.
    void paint(bool marked);

    engine::RefPtr<engine::LabelTTF> m_rankNum;
    engine::RefPtr<engine::LabelTTF> m_userName;
    engine::RefPtr<engine::LabelTTF> m_userTopScore;
    engine::RefPtr<engine::LayoutAnimationManager> m_animationManager;
    std::string m_fullName;
    bool m_self = false;
    bool m_example = false;
    // The texts' colours as the layout gave them, taken before an example greys them.
    engine::Color3B m_layoutColours[3];
    bool m_haveLayoutColours = false;
};

class UserBarLoader : public VelLayerLoader<UserBar, UserBarLoader> {};
