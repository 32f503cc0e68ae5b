/* Korvena's C interface: seal scripts in, pictures out, for programs in any language that can
 * call C (Python's ctypes, Rust, Go, a web service). No C++ exception crosses it; every failure
 * is a return value with a message.
 *
 * Scripts are the bytes of a .pxg file (CP932 text). Pictures are PNG, BMP, SVG or PDF bytes,
 * exactly as korvena-render writes them. The functions may be called from several threads at
 * once; each call is independent, its date included. */
#ifndef KORVENA_H
#define KORVENA_H

#include <stddef.h>
#include <stdint.h>

#if defined(KORVENA_BUILDING_C_API) && defined(__GNUC__)
#define KORVENA_API __attribute__((visibility("default")))
#else
#define KORVENA_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* How a picture is made. Set it up with korvena_options_init, then change what you need. */
typedef struct korvena_options {
    const char *format;   /* "png", "bmp", "svg" or "pdf"; NULL: from the output file's
                             extension, else "png" */
    uint32_t background;  /* the colour the picture starts as, 0xAARRGGBB (0 is transparent);
                             BMP writes a see-through background as white */
    int year, month, day; /* the day the script's Date commands write; all 0: today */
    const char *title;    /* SVG and PDF: the document's title (UTF-8); NULL: none */
} korvena_options;

/* The defaults: PNG, white, today, no title. */
KORVENA_API void korvena_options_init(korvena_options *options);

/* Renders `length` bytes of script. On success returns 0 and gives the picture in *output
 * (*output_length bytes; free it with korvena_free). On failure returns -1, sets *output to NULL
 * and, where `message` is not NULL, gives why in *message (UTF-8, free it with korvena_free).
 * `options` may be NULL for the defaults. */
KORVENA_API int korvena_render(const char *script, size_t length, const korvena_options *options,
                               unsigned char **output, size_t *output_length, char **message);

/* Renders a script file to a picture file, which is replaced whole once complete. Returns 0, or
 * -1 with why in *message as above. */
KORVENA_API int korvena_render_file(const char *script_file, const char *output_file,
                                    const korvena_options *options, char **message);

/* Frees what the functions above gave. NULL is allowed. */
KORVENA_API void korvena_free(void *memory);

/* The library's version, "MAJOR.MINOR.PATCH". */
KORVENA_API const char *korvena_version(void);

#ifdef __cplusplus
}
#endif

#endif /* KORVENA_H */
