"""The main menu's star button opens the desktop's page of achievements over the menu, as a phone
opens its portal's. Each row says what it counts: the tier reached of the kind's tiers and the next
goal's progress. While the page is up, taps and drags on its panel leave it up (also on the spot of the
life button under it: no life shop), a tap around the panel or on its close button closes it, and Back
only closes it (no quit dialog); then the menu answers again."""

import lib_e2e as e2e

LIFE_BUTTON = (590, 860)  # the status bar's life button, under the page's panel
ROW = (320, 500)
AROUND = (6, 480)  # left of the panel
CLOSE_BUTTON = (593, 901)


def page_is_up(dump):
    return dump.get("achievementsPage") is not None


def body(program, check):
    with e2e.Game(program) as game:
        menu = e2e.launch_to_main_menu(game)
        if not check.that(menu is not None, "a fresh install reaches the main menu"):
            return
        game.press("BtnClickedChievement")
        up = game.look(10)
        if not check.that(page_is_up(up), "the star button opens the achievements page"):
            return
        rows = up["achievementsPage"]
        check.equal("kinds of achievement on the page", 11, len(rows))
        check.that(all(row["reached"] == 0 and row["levels"] > 0 and row["description"] for row in rows),
                   "a fresh install has reached nothing, and every row names its goal")
        check.equal("the first goal", "Play your first round", rows[0]["description"])
        check.equal("the first row's tier", "TIER 0 OF 4", rows[0]["tier"])
        check.equal("the first row's progress", "0 / 1", rows[0]["progress"])
        coins = [row for row in rows if row["description"] == "Buy 100 coins at once"]
        check.that(len(coins) == 1 and coins[0]["tier"] == "TIER 0 OF 3" and coins[0]["progress"] == "0 / 100",
                   "the coins row counts tiers of three and its next goal's figure, not levels as progress")
        check.that(all(row["progress"] == "%s / %s" % ("{:,}".format(row["value"]), "{:,}".format(row["goal"]))
                       for row in rows), "each progress is the booked figure over the next goal")

        game.add("tap %d %d" % LIFE_BUTTON, "frames 5", "tap %d %d" % ROW, "frames 5",
                 "drag %d %d %d %d 8" % (ROW + AROUND))
        after = game.look(30)
        check.that(page_is_up(after), "taps and a drag on the panel leave the page up")
        check.that(not e2e.buttons(after, "BtbBuyLifeClicked") and after["menuState"] == "SplashMenuState",
                   "the tap on the life button's spot opened no life shop under the page")

        game.add("tap %d %d" % AROUND)
        after = game.look(30)
        check.that(not page_is_up(after), "a tap around the panel closes the page")
        check.that(after["menuState"] == "SplashMenuState", "and opens nothing under it")

        game.press("BtnClickedChievement")
        game.add("frames 10", "tap %d %d" % CLOSE_BUTTON)
        check.that(not page_is_up(game.look(10)), "the close button closes the page")

        game.press("BtnClickedChievement")
        game.add("frames 10", "key back")
        after = game.look(10)
        check.that(not page_is_up(after), "Back closes the page")
        check.that(not e2e.buttons(after, "confirm"), "and does not ask to quit under it")
        game.add("key back")
        check.that(bool(e2e.buttons(game.look(10), "confirm")), "the next Back asks to quit, as the menu does")


if __name__ == "__main__":
    e2e.main("achievements page", body)
