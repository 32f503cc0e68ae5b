"""The C interface as another language calls it: Python's ctypes, no display, no Qt platform.

    korvena_capi_test.py LIBKORVENA EXAMPLES_DIR WORK_DIR
"""

import ctypes
import os
import sys
import threading
import unittest

LIBRARY, EXAMPLES, WORK = sys.argv[1:4]
del sys.argv[1:4]


class Options(ctypes.Structure):
    _fields_ = [
        ("format", ctypes.c_char_p),
        ("background", ctypes.c_uint32),
        ("year", ctypes.c_int),
        ("month", ctypes.c_int),
        ("day", ctypes.c_int),
        ("title", ctypes.c_char_p),
    ]


korvena = ctypes.CDLL(LIBRARY)
korvena.korvena_options_init.argtypes = [ctypes.POINTER(Options)]
korvena.korvena_render.argtypes = [
    ctypes.c_char_p, ctypes.c_size_t, ctypes.POINTER(Options),
    ctypes.POINTER(ctypes.c_void_p), ctypes.POINTER(ctypes.c_size_t),
    ctypes.POINTER(ctypes.c_void_p)]
korvena.korvena_render_file.argtypes = [
    ctypes.c_char_p, ctypes.c_char_p, ctypes.POINTER(Options), ctypes.POINTER(ctypes.c_void_p)]
korvena.korvena_free.argtypes = [ctypes.c_void_p]
korvena.korvena_version.restype = ctypes.c_char_p


def options(**changes):
    o = Options()
    korvena.korvena_options_init(ctypes.byref(o))
    for name, value in changes.items():
        setattr(o, name, value)
    return o


def taken(pointer, length=None):
    """The bytes or text behind a pointer the library gave, freed once read."""
    if not pointer.value:
        return None
    data = ctypes.string_at(pointer.value, length) if length is not None \
        else ctypes.string_at(pointer.value)
    korvena.korvena_free(pointer)
    return data


def render(script, opts=None):
    """(picture bytes or None, message or None)"""
    output, length, message = ctypes.c_void_p(), ctypes.c_size_t(), ctypes.c_void_p()
    status = korvena.korvena_render(script, len(script), ctypes.byref(opts) if opts else None,
                                    ctypes.byref(output), ctypes.byref(length),
                                    ctypes.byref(message))
    picture = taken(output, length.value)
    text = taken(message)
    if status == 0:
        assert picture is not None and text is None
    else:
        assert status == -1 and picture is None
    return picture, text.decode() if text else None


def example(name):
    with open(os.path.join(EXAMPLES, name), "rb") as f:
        return f.read()


class CInterface(unittest.TestCase):
    def test_examples_render_in_every_format(self):
        signatures = {b"png": b"\x89PNG\r\n\x1a\n", b"bmp": b"BM", b"svg": b"<?xml",
                      b"pdf": b"%PDF-"}
        for name in sorted(os.listdir(EXAMPLES)):
            if not name.endswith(".pxg"):
                continue
            for fmt, signature in signatures.items():
                picture, message = render(example(name), options(format=fmt))
                self.assertIsNone(message, (name, fmt))
                self.assertTrue(picture.startswith(signature), (name, fmt, picture[:16]))

    def test_failures_say_why(self):
        cases = [
            (b"Size 10 10\n", options(format=b"gif"), "gif"),
            (b"Reso 360\n", None, "no picture"),
            (b"Size 10 10\n", options(year=2026, month=2, day=30), "2026-2-30"),
        ]
        for script, opts, words in cases:
            picture, message = render(script, opts)
            self.assertIsNone(picture)
            self.assertIn(words, message)

    def test_the_date_is_the_calls_own_even_in_threads(self):
        script = b"Size 200 40\r\nFONTSIZE 20\r\nDate 0 0\r\n"
        days = [(2026, 12, 13), (2027, 1, 1), (2019, 5, 1), (2030, 10, 31)]
        alone = {day: render(script, options(year=day[0], month=day[1], day=day[2]))[0]
                 for day in days}
        self.assertEqual(len(set(alone.values())), len(days), "different days drew alike")
        together = {}

        def run(day):
            for _ in range(5):
                got = render(script, options(year=day[0], month=day[1], day=day[2]))[0]
                together.setdefault(day, set()).add(got)

        threads = [threading.Thread(target=run, args=(day,)) for day in days]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        for day in days:
            self.assertEqual(together[day], {alone[day]}, day)

    def test_files_in_and_out(self):
        out = os.path.join(WORK, "capi-date-stamp.svg")
        message = ctypes.c_void_p()
        status = korvena.korvena_render_file(
            os.path.join(EXAMPLES, "date-stamp.pxg").encode(), out.encode(), None,
            ctypes.byref(message))
        self.assertEqual((status, taken(message)), (0, None))
        with open(out, "rb") as f:
            self.assertTrue(f.read().startswith(b"<?xml"))
        status = korvena.korvena_render_file(b"/nonexistent/seal.pxg", out.encode(), None,
                                             ctypes.byref(message))
        self.assertEqual(status, -1)
        self.assertIn("No such file", taken(message).decode())

    def test_version(self):
        self.assertRegex(korvena.korvena_version().decode(), r"^\d+\.\d+\.\d+$")


if __name__ == "__main__":
    unittest.main(verbosity=2)
