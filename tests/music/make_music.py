#!/usr/bin/python3
"""Makes tagged MP3 files with sox, lame and mutagen, and prints mutagen's
reading of each: name, title, artist, album, length in seconds and track
number (tab-separated).
Version 1 stands for a file with only an ID3v1 tag (ISO-8859-1, as mutagen
writes it).

Usage: make_music.py FOLDER            files of every tag version and encoding
       make_music.py --album FOLDER    one album by one artist, its texts in
                                       ISO-8859-1 and UTF-16
       make_music.py --numbered FOLDER four numbered tracks, each file named
                                       after its title, so that the names'
                                       order is not the tracks' order
"""
import os
import subprocess
import sys

from mutagen.id3 import ID3, TALB, TIT2, TPE1, TRCK, delete
from mutagen.mp3 import MP3

# kind of source, tag version, text encoding, title, artist, album
MIXED = [
    ("cbr", 3, 0, "Plain Title", "Some Artist", "Some Album"),
    ("vbr", 3, 1, "日本語のタイトル", "アーティスト", "アルバム"),
    ("cbr", 4, 3, "Ünïcode Title", "Artist 4", "Album 4"),
    ("vbr", 4, 1, "UTF-16 in 2.4", "Artist", "Album"),
    ("lowrate", 3, 1, "Low Rate", "Artist", "Album"),
    ("cbr", 3, 0, "Café Olé", "Beyoncé", "Motörhead"),
    ("vbr", 4, 0, "Motörhead", "Beyoncé", "Ünïcödé ½"),
    ("cbr", 3, 1, "한국어 노래", "Beyoncé", "Ünïcödé – test"),
    ("vbr", 4, 1, "Ünïcödé – test", "Motörhead", "Café Olé"),
    ("cbr", 1, 0, "Café Olé", "Motörhead", "Beyoncé"),
]

ALBUM = [
    ("cbr", 3, 0, "Café Olé", "Beyoncé", "Déjà Vu Öl"),
    ("vbr", 4, 0, "Motörhead", "Beyoncé", "Déjà Vu Öl"),
    ("cbr", 3, 1, "한국어 노래", "Beyoncé", "Déjà Vu Öl"),
    ("vbr", 4, 1, "Ünïcödé – test", "Beyoncé", "Déjà Vu Öl"),
    ("lowrate", 4, 1, "ガンダム 𝄞", "Beyoncé", "Déjà Vu Öl"),
    ("cbr", 1, 0, "Olé Olé", "Beyoncé", "Déjà Vu Öl"),
]

# title, track number ("number/count", as taggers write it)
NUMBERED = [
    ("Yesterday", "1/4"),
    ("Help!", "2/4"),
    ("Across the Universe", "3/4"),
    ("Let It Be", "4/4"),
]


def make_sources(folder):
    wav = os.path.join(folder, "tone.wav")
    subprocess.run(["sox", "-n", "-r", "44100", "-c", "2", wav, "synth", "12.6", "sine", "440"], check=True)
    sources = {}
    for kind, options in (("cbr", ["-b", "128"]), ("vbr", ["-V", "4"]),
                          ("lowrate", ["-b", "32", "--resample", "22.05"])):
        name = os.path.join(folder, kind + ".mp3")
        subprocess.run(["lame", "--quiet", *options, wav, name], check=True)
        sources[kind] = name
    os.remove(wav)
    return sources


def make_files(folder, cases):
    sources = make_sources(folder)
    for index, (kind, version, encoding, title, artist, album) in enumerate(cases):
        label = "v1" if version == 1 else "v2%d" % version
        name = os.path.join(folder, "%02d_%s_%s.mp3" % (index, kind, label))
        with open(sources[kind], "rb") as source, open(name, "wb") as target:
            target.write(source.read())
        tags = ID3()
        tags.add(TIT2(encoding=encoding, text=title))
        tags.add(TPE1(encoding=encoding, text=artist))
        tags.add(TALB(encoding=encoding, text=album))
        if version == 1:
            tags.save(name, v1=2, v2_version=3)
            delete(name, delete_v1=False, delete_v2=True)
        else:
            tags.save(name, v2_version=version)
    for kind in sources:
        os.remove(sources[kind])


def make_numbered(folder):
    sources = make_sources(folder)
    for title, track in NUMBERED:
        name = os.path.join(folder, title + ".mp3")
        with open(sources["cbr"], "rb") as source, open(name, "wb") as target:
            target.write(source.read())
        tags = ID3()
        tags.add(TIT2(encoding=3, text=title))
        tags.add(TPE1(encoding=3, text="Four Lads"))
        tags.add(TALB(encoding=3, text="Rooftop"))
        tags.add(TRCK(encoding=3, text=track))
        tags.save(name, v2_version=4)
    for kind in sources:
        os.remove(sources[kind])


def print_readings(folder):
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        audio = MP3(path)
        get = lambda key: str(audio.tags[key]) if audio.tags and key in audio.tags else ""
        print("\t".join([path, get("TIT2"), get("TPE1"), get("TALB"), "%.3f" % audio.info.length, get("TRCK")]))


if sys.argv[1] == "--album":
    make_files(sys.argv[2], ALBUM)
    print_readings(sys.argv[2])
elif sys.argv[1] == "--numbered":
    make_numbered(sys.argv[2])
    print_readings(sys.argv[2])
else:
    make_files(sys.argv[1], MIXED)
    print_readings(sys.argv[1])
