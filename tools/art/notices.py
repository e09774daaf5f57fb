"""The game's notices: short messages over a screen when something the player
asked for did not happen. Writes assets/notices.json.

SaveFailedNotice: the picture could not be saved. A rounded rose card drawn
about its own origin, so the code can place it anywhere; the whole card is
the tap target that closes it.
"""
from artlib import (DEEP_ROSE, ROSE, WHITE, circle, clip, fit_size, key, layer, lighter, linear, outlined, rect,
                    text, write_symbols)

W, H = 420, 84
TITLE = "Your picture could not be saved"
HINT = "Tap here to close it, then try Save again"


def card():
    x, y = -W / 2, -H / 2
    body = outlined(None, linear(0, y, 0, y + H, (0, lighter(ROSE, 0.25)), (1, ROSE)), width=3)
    body.pop("d", None)
    items = [
        # a soft shadow, then the card
        rect(x + 3, y + 5, W, H, H / 2, fill="#C2185B33"),
        dict(rect(x, y, W, H, H / 2), **body),
        # the warning mark in a white disc
        circle(x + H / 2, 0, 24, fill=WHITE, stroke=DEEP_ROSE, width=2),
        rect(x + H / 2 - 3.5, -14, 7, 18, 3.5, fill=DEEP_ROSE),
        circle(x + H / 2, 11, 4, fill=DEEP_ROSE),
    ]
    left = x + H - 4
    room = W / 2 - left - 22
    items.append(text(TITLE, left, -4, fit_size(TITLE, 21, room), fill=WHITE, align="left"))
    items.append(text(HINT, left, 22, fit_size(HINT, 14, room, font="regular"), fill=WHITE, font="regular",
                      align="left"))
    return items


def symbols():
    return {"SaveFailedNotice": clip(1, layer("card", key(1, items=card())))}


def main():
    print(write_symbols("notices.json", symbols()))


if __name__ == "__main__":
    main()
