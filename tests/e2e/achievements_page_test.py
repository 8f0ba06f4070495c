"""The main menu's star button opens the desktop's page of achievements over the menu, as a phone
opens its portal's: while it is up, a tap anywhere only closes it (on the life button, no life shop)
and Back only closes it (no quit dialog); then the menu answers again."""

import lib_e2e as e2e

LIFE_BUTTON = (590, 860)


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

        game.add("tap %d %d" % LIFE_BUTTON)
        after = game.look(30)
        check.that(not page_is_up(after), "a tap closes the page")
        check.that(not e2e.buttons(after, "BtbBuyLifeClicked") and after["menuState"] == "SplashMenuState",
                   "the tap that closed the page opened no life shop under it")

        game.press("BtnClickedChievement")
        game.add("frames 10", "key back")
        after = game.look(10)
        check.that(not page_is_up(after), "Back closes the page")
        check.that(not e2e.buttons(after, "confirm"), "and does not ask to quit under it")
        game.add("key back")
        check.that(bool(e2e.buttons(game.look(10), "confirm")), "the next Back asks to quit, as the menu does")


if __name__ == "__main__":
    e2e.main("achievements page", body)
