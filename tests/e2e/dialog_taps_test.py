"""Quick taps on the main menu while its dialogs slide: a tap on the top bar's life button while the
settings' close button swings over it reaches neither, coming in or going out; and taps on the play
button's spot, which the shop's start button passes on its way in, press nothing while the shop
slides in, so no round starts and no life is taken. And calm taps at one spot from a round's results,
one every 1.6 s, never walk on into the next screen's main action and never into a round."""

import os
import xml.etree.ElementTree as ElementTree

import lib_e2e as e2e

LIFE_BUTTON = (590, 860)
CLOSE_HALF_SIZE = (38, 37)  # the settings' close button is 76 x 75
PLAY_SPOT = (320, 92)
CALM_GAP = 96  # frames between calm taps: 1.6 s
CALM_TAPS = 8
ASSETS = os.environ.get("GLINTFALL_ASSETS",
                        os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets"))


def frames_of_opening(layout, timeline):
    """The frames a layout's timeline runs before it rests (60 a second)."""
    root = ElementTree.parse(os.path.join(ASSETS, layout)).getroot()
    length = next(float(t.get("length")) for t in root.iter("timeline") if t.get("name") == timeline)
    return int(round(length * 60)) - 1


def tap_every_frame(game, point, frames):
    for _ in range(frames):
        game.add("tap %d %d" % point, "frames 1")


def close_over_life_button(dump):
    return any(abs(b["x"] - LIFE_BUTTON[0]) <= CLOSE_HALF_SIZE[0]
               and abs(b["y"] - LIFE_BUTTON[1]) <= CLOSE_HALF_SIZE[1]
               for b in e2e.buttons(dump, "onButtonClose"))


def body(program, check):
    taps_while_dialogs_slide(program, check)
    calm_taps_from_the_results(program, check)


def taps_while_dialogs_slide(program, check):
    with e2e.Game(program) as game:
        menu = e2e.launch_to_main_menu(game)
        if not check.that(menu is not None, "a fresh install reaches the main menu"):
            return
        lives = menu["profile"]["lifes"]

        # The settings' close button swings over the life button as it comes in and as it goes out.
        game.press("BtnClickedSetting")
        over = game.advance_until(close_over_life_button, step=1, limit=120)
        if not check.that(over is not None and over["menuState"] == "SettingsState",
                          "the settings' close button comes in over the life button"):
            return
        game.add("tap %d %d" % LIFE_BUTTON)
        settled = game.advance_until(e2e.showing("onButtonClose"), step=5, limit=120)
        if not check.that(settled is not None, "the settings come to rest"):
            return
        check.equal("a tap on the life button under the settings coming in", "SettingsState",
                    game.look(30)["menuState"])
        game.press("onButtonClose")
        over = game.advance_until(close_over_life_button, step=1, limit=120)
        if not check.that(over is not None, "the settings' close button goes out over the life button"):
            return
        game.add("tap %d %d" % LIFE_BUTTON)
        back = game.advance_until(e2e.showing("BtnPalyGame"), step=5, limit=300)
        check.that(back is not None and back["menuState"] == "SplashMenuState",
                   "a tap on the life button under the settings going out: they still close to the main menu")

        # Resting, the top bar answers as before.
        game.add("tap %d %d" % LIFE_BUTTON)
        shop = game.advance_until(e2e.showing("BtbBuyLifeClicked"), step=5, limit=300)
        if not check.that(shop is not None, "the life button opens the life shop from the main menu"):
            return
        game.press("BtnBuyLifeClose")
        if not check.that(game.advance_until(e2e.showing("BtnPalyGame"), step=5, limit=300) is not None,
                          "the life shop closes to the main menu"):
            return

        # Play, and quick taps on the same spot while the shop slides in: its start button passes under
        # them, and not one of them may press it.
        game.press("BtnPalyGame")
        shop = game.advance_until(lambda d: d["menuState"] == "BuyPropStateState", step=1, limit=120)
        if not check.that(shop is not None, "play opens the prop shop"):
            return
        tap_every_frame(game, PLAY_SPOT, frames_of_opening("ccb/BuyProp1.ccbi", "BuyPropUp"))
        after = game.look(120)
        check.equal("quick taps while the shop comes in leave it open", "BuyPropStateState",
                    after["menuState"])
        check.equal("quick taps while the shop comes in start no round", "menu", after["scene"])
        check.equal("quick taps while the shop comes in take no life", lives, after["profile"]["lifes"])
        check.that(e2e.showing("btnPalyClicked")(after), "the shop's start button waits for a press")



def calm_taps_from_the_results(program, check):
    with e2e.Game(program) as game:
        menu = e2e.launch_to_main_menu(game)
        if not check.that(menu is not None, "a fresh install reaches the main menu"):
            return
        play = e2e.buttons(menu, "BtnPalyGame")[0]
        game.press("BtnPalyGame")
        if not check.that(game.advance_until(e2e.showing("btnPalyClicked"), step=5, limit=300) is not None,
                          "play opens the prop shop"):
            return
        game.press("btnPalyClicked")
        results = game.advance_until(
            lambda d: d["menuState"] == "MyScoreMenuState" and e2e.showing("BtnComforn")(d), step=30, limit=6000)
        if not check.that(results is not None, "the round ends in its results"):
            return
        lives = results["profile"]["lifes"]
        ok = e2e.buttons(results, "BtnComforn")[0]
        for spot in ((play["x"], play["y"]), (ok["x"], ok["y"])):
            for _ in range(CALM_TAPS):
                game.add("tap %.1f %.1f" % spot, "frames %d" % CALM_GAP, "dump")
        dumps = game.run()[-2 * CALM_TAPS:]
        on_play, on_ok = dumps[:CALM_TAPS], dumps[CALM_TAPS:]
        check.that(all(d["menuState"] == "MyScoreMenuState" for d in on_play),
                   "calm taps where the menu's play sits leave the results up: %s"
                   % [d["menuState"] for d in on_play])
        walk = [d["menuState"] for d in on_ok]
        check.note("calm taps at the results' OK: %s" % walk)
        check.that(walk[0] != "MyScoreMenuState", "a tap on the results' OK closes them")
        check.that(all(d["scene"] == "menu" and d["menuState"] != "BuyPropStateState" for d in on_ok),
                   "calm taps at the results' OK walk on into a main action: %s" % walk)
        check.that(len(set(walk[2:])) == 1, "calm taps at one spot go on walking: %s" % walk)
        check.equal("calm taps from the results take no life", lives, on_ok[-1]["profile"]["lifes"])


if __name__ == "__main__":
    e2e.main("taps on sliding dialogs", body)
