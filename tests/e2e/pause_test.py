"""The pause menu of a round as a player uses it: continue (the clock stood still while paused),
restart with lives (a life taken, a new round), the main menu (no results, nothing booked), and a
restart with no life left, which ends in the life shop."""

import lib_e2e as e2e

PAUSE_MENU = ("pauseContinueCallback", "pauseRestartCallback", "pauseMainMenuCallback")


def into_round(game, check):
    """From the main menu through the shop and the heart to play; returns the dump in play."""
    game.press("BtnPalyGame")
    if not check.that(game.advance_until(e2e.showing("btnPalyClicked"), step=5, limit=300) is not None,
                      "the prop shop opens"):
        return None
    game.press("btnPalyClicked")
    playing = game.advance_until(lambda d: d["round"] and d["round"]["state"] == 8, step=10, limit=1200)
    check.that(playing is not None, "the round reaches play")
    return playing


def pause(game, check, what):
    game.press("pauseCallback")
    paused = game.look(5)
    check.that(all(e2e.showing(selector)(paused) for selector in PAUSE_MENU),
               "%s: the pause menu shows continue, restart and main menu" % what)
    check.that(not e2e.showing("pauseCallback")(paused), "%s: the pause button is disabled" % what)
    return paused


def body(program, check):
    with e2e.Game(program) as game:
        if not check.that(e2e.launch_to_main_menu(game) is not None, "a fresh install reaches the main menu"):
            return
        playing = into_round(game, check)
        if playing is None:
            return
        found = e2e.groups(playing["board"])
        if check.that(bool(found), "the board has a group to tap"):
            game.tap_cell(*found[0][0])
        scored = game.look(90)
        check.that(scored["round"]["score"] > 0, "the tap scored (%d)" % scored["round"]["score"])

        # Continue: nothing moves while paused, and the round goes on where it stood.
        paused = pause(game, check, "first pause")
        # A group's cell away from the pause menu's buttons, so that the tap can only reach the board.
        cells = [cell for group in e2e.groups(paused["board"]) for cell in group
                 if abs(e2e.cell_point(*cell)[1] - 500) > 150]
        if check.that(bool(cells), "the paused board has a group away from the pause menu"):
            game.tap_cell(*cells[0])
        still = game.look(120)
        check.equal("the countdown stands still while paused", paused["round"]["countdown"],
                    still["round"]["countdown"])
        check.equal("a tap on the board while paused does nothing", paused["board"], still["board"])
        check.equal("the score stands still while paused", paused["round"]["score"], still["round"]["score"])
        game.press("pauseContinueCallback")
        going = game.look(60)
        check.that(not any(e2e.buttons(going, s) for s in PAUSE_MENU), "continue closes the pause menu")
        check.that(e2e.showing("pauseCallback")(going), "continue enables the pause button again")
        check.equal("continue keeps the round in play", 8, going["round"]["state"])
        check.that(going["round"]["countdown"] < still["round"]["countdown"],
                   "the countdown runs again after continue")
        check.equal("continue keeps the score", still["round"]["score"], going["round"]["score"])

        # Restart with lives: a life is taken and a new round pours in.
        lives = going["profile"]["lifes"]
        pause(game, check, "pause to restart")
        game.press("pauseRestartCallback")
        restarted = game.look(2)
        check.equal("restart takes a life", lives - 1, restarted["profile"]["lifes"])
        check.equal("restart stays in the round's scene", "game", restarted["scene"])
        check.equal("restart pours a new board", 0, restarted["round"]["state"])
        check.equal("restart resets the score", 0, restarted["round"]["score"])
        check.equal("restart resets the countdown", 60, restarted["round"]["countdown"])
        again = game.advance_until(lambda d: d["round"]["state"] == 8, step=10, limit=1200)
        check.that(again is not None, "the restarted round reaches play")

        # The main menu: no results, nothing booked.
        before = game.dumps[-1]["profile"]
        pause(game, check, "pause to leave")
        game.press("pauseMainMenuCallback")
        menu = game.advance_until(lambda d: d["scene"] == "menu" and d["menuState"] is not None,
                                  step=10, limit=600)
        if not check.that(menu is not None, "the main menu button leaves the round"):
            return
        check.equal("leaving opens the main menu, not the results", "SplashMenuState", menu["menuState"])
        for key in ("lifes", "highest_socre", "exp", "level"):
            check.equal("leaving books nothing: " + key, before[key], menu["profile"][key])

        # Restart without lives: every life spent on restarts, then one restart more.
        game.advance_until(e2e.showing("BtnPalyGame"), step=5, limit=300)
        playing = into_round(game, check)
        if playing is None:
            return
        lives = playing["profile"]["lifes"]
        check.that(lives > 0, "a life is left for restarts (%d)" % lives)
        for left in range(lives - 1, -1, -1):
            game.press("pauseCallback", frames=2)
            game.press("pauseRestartCallback", frames=2)
            game.add("dump")
        spent = game.run()[-lives:]
        check.equal("each restart takes one life", list(range(lives - 1, -1, -1)),
                    [d["profile"]["lifes"] for d in spent])
        check.that(all(d["scene"] == "game" and d["round"]["state"] == 0 for d in spent),
                   "each restart with a life pours a new round")
        pause(game, check, "pause with no life left")
        game.press("pauseRestartCallback")
        shop = game.advance_until(lambda d: d["scene"] == "menu" and d["menuState"] is not None,
                                  step=10, limit=600)
        if not check.that(shop is not None, "a restart without lives leaves the round"):
            return
        check.equal("a restart without lives opens the life shop", "PurchaseLifeState", shop["menuState"])
        check.equal("no life is taken below zero", 0, shop["profile"]["lifes"])
        check.equal("no results for a refused restart", before["highest_socre"], shop["profile"]["highest_socre"])


if __name__ == "__main__":
    e2e.main("the pause menu", body)
