/* libjpeg driven from C: every call into the library sits in a function that
 * sets its own jump point, so a decoder error returns an error code here and
 * never unwinds C++ frames. The C++ side (picture.cpp) turns codes into errors. */
#ifndef VORN_GALLERY_JPEG_IO_H
#define VORN_GALLERY_JPEG_IO_H

#include <stddef.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vg_decoder vg_decoder;

/* Receives one decoded row: width pixels of RGB, row index y of the scaled
 * picture. Must not throw or jump. */
typedef void (*vg_row_fn)(void* ctx, const unsigned char* rgb, int y);

/* NULL when out of memory. max_decode_bytes bounds the output of the scaled
 * decode (width x height x components at the chosen scale) and the memory
 * the library takes for whole-image buffers; max_scans bounds the scans of a
 * progressive picture. */
vg_decoder* vg_decoder_create(long long max_decode_bytes, int max_scans);
void vg_decoder_destroy(vg_decoder* d);

/* The decoder's message after a call returned non-zero. */
const char* vg_decoder_message(const vg_decoder* d);

/* Read the header from an open file or from memory; 0 on success. A header
 * that declares far more pixels than the input's bytes can code is refused. */
int vg_read_header_file(vg_decoder* d, FILE* file);
int vg_read_header_mem(vg_decoder* d, const unsigned char* data, size_t size);

/* Stored (not upright) size, after a header was read. */
int vg_width(const vg_decoder* d);
int vg_height(const vg_decoder* d);

/* The payload of the first APP1 segment that starts with "Exif\0\0"
 * (the six bytes included), or NULL. */
const unsigned char* vg_exif(const vg_decoder* d, size_t* size);

/* Starts decoding at the smallest of the scales 1/8, 1/4, 1/2, 1/1 whose
 * output still covers need_width x need_height; gives the output size.
 * Refused when that output is larger than max_decode_bytes. */
int vg_start(vg_decoder* d, int need_width, int need_height, int* out_width, int* out_height);

/* Decodes rows [0, rows) (at most the output height) into fn, then abandons
 * the rest of the picture. 1: the rows given so far are to be dropped, and
 * the picture read again (vg_read_again, vg_start, vg_read_rows) from its
 * first row; the library's own decoder then reads it. */
int vg_read_rows(vg_decoder* d, int rows, vg_row_fn fn, void* ctx);

/* 0: the library's own Huffman decoder reads every picture (to compare
 * the two); 1, the default: the quicker one where it can. */
void vg_allow_quick(vg_decoder* d, int allow);
/* Whether the last vg_read_rows went through the quicker decoder. */
int vg_read_quickly(const vg_decoder* d);

/* Reads the header again, from where it started in the same file or
 * memory; 0 on success. */
int vg_read_again(vg_decoder* d);

/* Encodes width x height RGB pixels as a baseline colour JPEG. On success
 * *out holds a malloc'd buffer the caller frees. On failure message gets the
 * encoder's message and the result is non-zero. */
int vg_encode_rgb(const unsigned char* rgb, int width, int height, int quality,
                  unsigned char** out, size_t* out_size, char* message, size_t message_size);

#ifdef __cplusplus
}
#endif

#endif
