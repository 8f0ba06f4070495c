"""The road of one round as a player walks it: the main menu, the prop shop (a purchase, a prop's
detail), the heart, the pour with "ready" and "go", taps on real groups read from the board, a chain
of ten for the fire ring, the bar's bomb, a prop if one shows up where the taps go, time-up, the
results with the final score, the level-up and achievement dialogs when due, and the main menu with
the new best score."""

import lib_e2e as e2e

STOCKS = ("doubleScore", "time_items", "small_changeColour", "big_changeColour")
USE_COUNTERS = ("time_propcount", "score_propcount", "small_changecolourpropcount",
                "big_changecolourpropcount")
TAP_GAP = 3  # frames between taps: a chain breaks after 1.1 s without a hit


def through_shop(game, check):
    """Buys the first row's prop, reads its detail, and starts; returns the shop's counts."""
    game.press("BtnPalyGame")
    shop = game.advance_until(e2e.showing("btnPalyClicked"), step=5, limit=300)
    if not check.that(shop is not None, "the prop shop opens from the main menu's play button"):
        return None
    check.equal("the shop's state", "BuyPropStateState", shop["menuState"])
    price = int(e2e.label_texts(shop, "Item1Price")[0])
    owned = shop["profile"]["doubleScore"]
    check.equal("the shop shows the owned count", [str(owned)], e2e.label_texts(shop, "Item1Label"))
    check.that(shop["profile"]["coins"] >= price, "the first prop is affordable (%d)" % price)

    game.press("ItemBuy", 0)
    bought = game.look(2)
    check.equal("coins after buying", shop["profile"]["coins"] - price, bought["profile"]["coins"])
    check.equal("owned after buying", owned + 1, bought["profile"]["doubleScore"])
    check.equal("the count label after buying", [str(owned + 1)], e2e.label_texts(bought, "Item1Label"))
    check.equal("the coin display after buying", [str(bought["profile"]["coins"])],
                e2e.label_texts(bought, "GoldNumLabel"))
    check.equal("a purchase keeps the shop on screen", "BuyPropStateState", bought["menuState"])

    game.press("Item1Detial")
    detail = game.advance_until(e2e.showing("OnClicked"), step=5, limit=300)
    if check.that(detail is not None, "the prop's detail opens"):
        check.equal("the detail's state", "ItemsDetialState", detail["menuState"])
        text = e2e.label_texts(detail, "Description")
        check.that(text and text[0].strip() != "", "the detail describes the prop: %r" % text)
        game.press("OnClicked")
        back = game.advance_until(e2e.showing("btnPalyClicked"), step=5, limit=300)
        if check.that(back is not None, "the detail returns to the shop"):
            check.equal("back in the shop", "BuyPropStateState", back["menuState"])
            check.equal("the count survives the detail", [str(owned + 1)],
                        e2e.label_texts(back, "Item1Label"))

    before = game.dumps[-1]["profile"]
    game.press("btnPalyClicked")
    pressed = game.look(1)
    check.equal("rounds played counted at start", before["playcount"] + 1, pressed["profile"]["playcount"])
    check.that(not e2e.buttons(pressed, "btnPalyClicked")[0]["enabled"],
               "the start button is disabled while the heart plays")
    return before


def play(game):
    """Taps groups until time-up; returns what the round showed."""
    seen = {"combo": False, "longest": 0, "bomb_tapped": False, "bombs_seen": False,
            "prop": None, "taps": 0}
    counters = {key: game.dumps[-1]["profile"][key] for key in USE_COUNTERS}
    while True:
        now = game.dumps[-1]
        state = now["round"]
        if now["scene"] != "game" or state["state"] != 8 or state["countdown"] < 2:
            return seen
        if seen["combo"] and seen["bomb_tapped"] and seen["prop"]:
            return seen  # the rest of the round runs out without taps
        board = now["board"]
        planned = 0
        targets = e2e.bombs(board)
        if targets:
            seen["bombs_seen"] = True
        if targets and not seen["bomb_tapped"] and seen["combo"]:
            # A bomb clears a whole row and column: nothing else can be planned after it.
            game.tap_cell(*targets[0])
            game.add("frames %d" % TAP_GAP, "dump")
            seen["bomb_tapped"] = True
            planned = 1
        else:
            known = board
            chain = state["consecutive"]
            for _ in range(6):
                found = e2e.groups(known)
                if not found:
                    break
                group = found[0]
                game.tap_cell(*group[0])
                game.add("frames %d" % TAP_GAP, "dump")
                planned += 1
                chain += 1
                # With the fire ring on (or about to start) a hit also takes its neighbours, whose
                # colours decide how far it reaches: read the board again after it.
                if state["comboSkill"] or chain >= 10:
                    break
                known = e2e.simulate_clear(known, group)
        goals_met = seen["combo"] and seen["bomb_tapped"]
        if planned == 0 or goals_met:
            game.add("frames %d" % (90 if goals_met else 10), "dump")
        before = len(game.dumps)
        dumps = game.run()
        for dump in dumps[before:]:
            step = dump["round"]
            if step is None:
                continue
            seen["combo"] = seen["combo"] or step["comboSkill"]
            seen["longest"] = max(seen["longest"], step["consecutive"])
            for key in USE_COUNTERS:
                if dump["profile"][key] > counters[key] and seen["prop"] is None:
                    seen["prop"] = key
        seen["taps"] += planned


def results(game, check, final):
    """From the score dialog through level-up and achievement to the main menu."""
    score = game.advance_until(
        lambda d: d["menuState"] == "MyScoreMenuState" and e2e.label_texts(d, "ScoreLabel") == [str(final)]
        and e2e.showing("BtnComforn")(d), step=10, limit=900)
    if not check.that(score is not None, "the results count up to the final score %d" % final):
        return None
    check.equal("the best score stored with the results", final, score["profile"]["highest_socre"])
    check.equal("a new best waits to be posted", False, score["profile"]["post_highest_score_status"])
    game.press("BtnComforn")
    visited = []
    buttons = {"LevelUpState": "BtnComfirm", "AchievementState": "onBtnComfirm"}
    left = "MyScoreMenuState"
    for _ in range(8):
        step = game.advance_until(
            lambda d: d["menuState"] != left and (
                (d["menuState"] in buttons and e2e.showing(buttons[d["menuState"]])(d))
                or (d["menuState"] == "SplashMenuState" and e2e.showing("BtnPalyGame")(d))),
            step=10, limit=900)
        if not check.that(step is not None, "each results dialog leads on (after %s)" % visited):
            return None
        if step["menuState"] == "SplashMenuState":
            print("dialogs after the score: %s" % (", ".join(visited) or "none"))
            return step
        visited.append(step["menuState"])
        left = step["menuState"]
        if step["menuState"] == "LevelUpState":
            check.that(step["profile"]["level"] > 1, "a level-up dialog comes with a new level")
        game.press(buttons[step["menuState"]])
    check.that(False, "the results never reached the main menu: %s" % visited)
    return None


def body(program, check):
    with e2e.Game(program) as game:
        menu = e2e.launch_to_main_menu(game)
        if not check.that(menu is not None, "a fresh install reaches the main menu"):
            return
        start = through_shop(game, check)
        if start is None:
            return
        arrived = game.advance_until(lambda d: d["scene"] == "game", step=10, limit=600)
        if not check.that(arrived is not None, "the heart leads into the round"):
            return
        check.equal("a life is taken for the round", start["lifes"] - 1, arrived["profile"]["lifes"])

        mark = len(game.dumps)
        playing = game.advance_until(lambda d: d["round"] and d["round"]["state"] == 8, step=2, limit=900)
        if not check.that(playing is not None, "the pour, \"ready\" and \"go\" lead to play"):
            return
        phases = {d["round"]["state"] for d in game.dumps[mark:] if d["round"]}
        check.that({0, 2, 5} <= phases, "the pour (0), \"ready\" (2) and \"go\" (5) ran: %s" % sorted(phases))
        check.equal("a full countdown at the start of play", 60, int(playing["round"]["countdown"] + 0.999))
        for key in STOCKS:
            check.equal("one owned %s used up by the round" % key, start[key] - 1, playing["profile"][key])

        seen = play(game)
        print("taps: %d, longest chain: %d, bomb tapped: %s" %
              (seen["taps"], seen["longest"], seen["bomb_tapped"]))
        check.that(seen["longest"] >= 10, "a chain of ten hits (longest %d)" % seen["longest"])
        check.that(seen["combo"], "the chain of ten lit the fire ring (round.comboSkill true)")
        check.that(seen["bombs_seen"], "the full hit-count bar dropped a bomb on the board")
        check.that(seen["bomb_tapped"], "a bomb from the bar was tapped")
        if seen["prop"]:
            print("a prop was collected (%s went up)" % seen["prop"])
        else:
            print("no prop was collected: none appeared on a group the taps cleared")

        ended = game.advance_until(lambda d: d["scene"] != "game", step=10, limit=4200)
        if not check.that(ended is not None, "time-up leads out of the round"):
            return
        last = [d for d in game.dumps if d["scene"] == "game"][-1]
        final = last["round"]["score"]
        check.that(last["round"]["state"] >= 13, "the round ended with time-up (state %d)" % last["round"]["state"])
        check.that(final > 0, "the round scored (%d)" % final)
        end = results(game, check, final)
        if end is None:
            return
        check.equal("the best score on the main menu", [str(final)], e2e.label_texts(end, "myTopScoreLabel"))
        check.equal("profile.highest_socre", final, end["profile"]["highest_socre"])
        if seen["bomb_tapped"]:
            check.that(end["profile"]["UseBombCount_Value"] >= 1, "the bomb hit was counted for the achievements")
        check.that(end["profile"]["TriggerFireRingTimes_Value"] >= 1, "the fire ring was counted for the achievements")
        print("replays: %d" % game.runs)


if __name__ == "__main__":
    e2e.main("the road of one round", body)
