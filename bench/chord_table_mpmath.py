#!/usr/bin/env python3
"""The chord table of radius 60 by half degrees, 0;30 to 180, rounded to two
sexagesimal places, recomputed with mpmath: the short script a historian
would write, timed beside `qirn table` by chord_table_process.py."""
import mpmath

mpmath.mp.dps = 30


def greek(units, places):
    whole, digits = divmod(units, 60 ** places)
    text = str(whole)
    for i in range(places - 1, -1, -1):
        text += (";" if i == places - 1 else ",") + str(units // 60 ** i % 60)
    return text


def main():
    places = 2
    for k in range(1, 361):  # half degrees
        chord = 120 * mpmath.sin(mpmath.pi * k / 720)
        units = int(mpmath.floor(chord * 60 ** places + mpmath.mpf("0.5")))
        arg = f"{k // 2};30" if k % 2 else str(k // 2)
        print(arg, greek(units, places))


if __name__ == "__main__":
    main()
