"""A fresh install as the player meets it: the launch, the one-time version reward (100 coins, 10 lives
paid when its dialog closes), the first daily bonus, and the main menu; then a second launch the same
day, which pays nothing again and opens on the main menu."""

import os
import shutil
import xml.etree.ElementTree as ElementTree

import lib_e2e as e2e

CLOCK = 1700000000
ASSETS = os.environ.get("GLINTFALL_ASSETS",
                        os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets"))
# The stock each daily gift type adds to (the gift table's Type column).
GIFT_KEYS = {3: "doubleScore", 4: "time_items", 5: "small_changeColour", 6: "big_changeColour",
             7: "lifes"}


def first_day_gift():
    row = ElementTree.parse(os.path.join(ASSETS, "xml", "GetReward.xml")).getroot().find("Row")
    return int(row.findtext("Type")), int(row.findtext("Number"))


def body(program, check):
    gift_type, gift_number = first_day_gift()
    check.that(gift_type in GIFT_KEYS, "the first day's gift has a type the game pays (%d)" % gift_type)
    saved = None
    with e2e.Game(program, clock=CLOCK) as game:
        start = game.look(2)  # the loading scene builds the menu in one frame and shows it in the next
        check.equal("the first state at launch", "VersionCheckState", start["menuState"])
        check.equal("coins before the reward", 0, start["profile"]["coins"])
        check.equal("award version before the reward", 0, start["profile"]["last_award_ver"])

        reward = game.advance_until(e2e.showing("BtnPurcharseClearingcomfrn"), step=5, limit=300)
        if not check.that(reward is not None, "the version reward dialog shows its close button"):
            return
        profile = reward["profile"]
        check.equal("the state while the reward is shown", "VersionCheckState", reward["menuState"])
        check.equal("coins set by the reward", 100, profile["coins"])
        check.equal("award version after the reward", 101, profile["last_award_ver"])
        check.equal("lives before the reward dialog closes", 5, profile["lifes"])
        check.equal("the lives the dialog offers", ["10"], e2e.label_texts(reward, "LifeNum"))
        check.equal("the coin display", ["100"], e2e.label_texts(reward, "GoldNumLabel"))
        for key, value in (("level", 1), ("exp", 0), ("highest_socre", 0), ("playcount", 0)):
            check.equal("progress reset: " + key, value, profile[key])
        check.that(profile["mac_Adress"] != "", "the device address was asked for and stored")

        game.press("BtnPurcharseClearingcomfrn")
        daily = game.advance_until(e2e.showing("btnClickedget"), step=5, limit=300)
        if not check.that(daily is not None, "the daily bonus dialog follows the version reward"):
            return
        profile = daily["profile"]
        check.equal("the state with the daily bonus up", "DailyLoginState", daily["menuState"])
        check.equal("lives paid by closing the reward", 15, profile["lifes"])
        check.equal("the extra-lives display", ["+10"], e2e.label_texts(daily, "lifeLabel"))
        check.equal("the streak counter on the first day", 1, profile["login_succession_count"])
        check.that(profile["login_award_time"] // 86400 == CLOCK // 86400,
                   "the gift is booked today (%d)" % profile["login_award_time"])
        check.that(profile["last_login_base_time"] // 86400 == CLOCK // 86400,
                   "the streak starts today (%d)" % profile["last_login_base_time"])
        before = dict(profile)

        game.press("btnClickedget")
        menu = game.advance_until(e2e.showing("BtnPalyGame"), step=5, limit=300)
        if not check.that(menu is not None, "the main menu opens after the daily bonus"):
            return
        profile = menu["profile"]
        check.equal("the main menu's state", "SplashMenuState", menu["menuState"])
        gift_key = GIFT_KEYS.get(gift_type)
        if gift_key:
            check.equal("the first day's gift (%s)" % gift_key, before[gift_key] + gift_number,
                        profile[gift_key])
        for key in ("coins", "lifes", "last_award_ver", "login_award_time", "level", "exp"):
            if key != gift_key:
                check.equal("unchanged by the daily bonus: " + key, before[key], profile[key])
        check.equal("the best score shown", ["0"], e2e.label_texts(menu, "myTopScoreLabel"))
        check.that(e2e.buttons(menu, "BtnPalyGame")[0]["enabled"], "the play button is enabled")
        saved = os.path.join(game.work, "after-first-launch")
        shutil.copytree(os.path.join(game.work, "data"), saved)
        first_profile = profile

        # The same day again, on the data the first launch left: no reward and no gift twice.
        def reuse(data):
            shutil.rmtree(data)
            shutil.copytree(saved, data)

        with e2e.Game(program, clock=CLOCK + 600, prepare=reuse) as again:
            menu = again.advance_until(e2e.showing("BtnPalyGame"), step=5, limit=300)
            if check.that(menu is not None, "a second launch opens on the main menu"):
                check.equal("the second launch's state", "SplashMenuState", menu["menuState"])
                check.that(not e2e.buttons(menu, "BtnPurcharseClearingcomfrn")
                           and not e2e.buttons(menu, "btnClickedget"),
                           "neither the reward nor the daily bonus is shown again")
                for key in ("coins", "lifes", "last_award_ver", "login_award_time",
                            "login_succession_count", gift_key):
                    check.equal("the second launch keeps " + key, first_profile[key],
                                menu["profile"][key])


if __name__ == "__main__":
    e2e.main("fresh install", body)
