"""Warns about translations longer than the room their control has (tools/i18n/context.json).

A key's budget is that of its kind (a button, a chip, a tab …) unless the key sets its own: at most
`relative` times the width of the English text, and never less than `atLeast` columns. Widths
count a wide (East Asian) character as two columns, as it takes about twice the room on screen.
These are warnings: only a screenshot shows whether a text really fits.
"""

import unicodedata

import textrules


def display_width(text):
    width = 0
    for character in text:
        if unicodedata.combining(character):
            continue
        width += 2 if unicodedata.east_asian_width(character) in ("W", "F") else 1
    return width


def budget_warnings(context, english, translation, file_name):
    kinds = context.get("kinds", {})
    english_flat, flat = textrules.flatten(english), textrules.flatten(translation)
    lines = []
    for key, entry in context.get("keys", {}).items():
        budget = entry.get("budget", kinds.get(entry.get("shownAs"), {}).get("budget"))
        text, english_text = flat.get(key), english_flat.get(key)
        if not budget or not isinstance(text, str) or not isinstance(english_text, str):
            continue
        allowed = max(round(budget["relative"] * display_width(english_text)), budget["atLeast"])
        if display_width(text) > allowed:
            lines.append("%s: %s: warning: %d columns for a %s that has room for about %d"
                         % (file_name, key, display_width(text), entry["shownAs"], allowed))
    return lines
