/* See jpeg_io.h. Plain C on purpose: longjmp must not cross C++ frames. */
#include "gallery/jpeg_io.h"

#include <limits.h>
#include <setjmp.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <jerror.h>
#include <jpeglib.h>

#define VG_MESSAGE_SIZE (JMSG_LENGTH_MAX + 64)

/* A Huffman-coded picture spends at least one bit on every 8 x 8 block of
 * its first component (at most 512 pixels a byte, for a picture of one flat
 * colour); twice that leaves a margin. Arithmetic coding has no such floor,
 * so it gets a far looser bound. A header above these is a size with no
 * picture behind it: drawing it would cost the full size for fill alone. */
#define VG_HUFFMAN_PIXELS_PER_BYTE 1024LL
#define VG_ARITH_PIXELS_PER_BYTE 65536LL

/* libjpeg-turbo takes its fast Huffman path only while a few KB of input are
 * in the buffer: with the stdio source's 4 KB most of a picture went through
 * the slow path. A header-only read still costs one small read. */
#define VG_FIRST_READ 4096
#define VG_READ_SIZE (256 * 1024)

struct vg_error {
    struct jpeg_error_mgr pub;
    jmp_buf jump;
    char message[VG_MESSAGE_SIZE];
    int max_scans;
};

/* A stdio source with a larger buffer; the same bytes, fewer and longer reads. */
struct vg_file_source {
    struct jpeg_source_mgr pub;
    FILE* file;
    int start_of_file;
    JOCTET* buffer; /* VG_READ_SIZE bytes, allocated on the first read */
};

struct vg_decoder {
    struct jpeg_decompress_struct cinfo;
    struct vg_error err;
    struct jpeg_progress_mgr progress;
    long long max_decode_bytes;
    long long input_bytes; /* of the whole source, -1 when not known */
    struct vg_file_source file_src;
    int have_header;
    int cmyk;            /* output is CMYK, converted to RGB row by row */
    JSAMPARRAY rows;     /* decoder's output rows */
    JSAMPROW rgb;        /* one converted row */
    size_t exif_size;    /* the first EXIF block, 0 while none was seen */
    unsigned char exif[65533];
};

static void vg_error_exit(j_common_ptr cinfo)
{
    struct vg_error* err = (struct vg_error*)cinfo->err;
    (*cinfo->err->format_message)(cinfo, err->message);
    longjmp(err->jump, 1);
}

static void vg_emit_message(j_common_ptr cinfo, int level)
{
    /* Warnings (a picture that ends early, corrupt data) let the decoder go
     * on: it fills what is missing, so a partly downloaded picture still
     * gives what it holds. */
    if (level < 0)
        cinfo->err->num_warnings++;
}

static void vg_output_message(j_common_ptr cinfo)
{
    (void)cinfo; /* never print */
}

/* A progressive picture can carry thousands of tiny scans, each a full pass. */
static void vg_progress(j_common_ptr cinfo)
{
    struct vg_error* err = (struct vg_error*)cinfo->err;
    if (cinfo->is_decompressor) {
        j_decompress_ptr d = (j_decompress_ptr)cinfo;
        if (d->input_scan_number > err->max_scans) {
            snprintf(err->message, sizeof err->message, "Too many scans in progressive JPEG (more than %d)",
                     err->max_scans);
            longjmp(err->jump, 1);
        }
    }
}

static void vg_init_error(struct vg_error* err, int max_scans)
{
    jpeg_std_error(&err->pub);
    err->pub.error_exit = vg_error_exit;
    err->pub.emit_message = vg_emit_message;
    err->pub.output_message = vg_output_message;
    err->message[0] = '\0';
    err->max_scans = max_scans;
}

static int vg_create(vg_decoder* d)
{
    if (setjmp(d->err.jump))
        return -1;
    jpeg_create_decompress(&d->cinfo);
    d->progress.progress_monitor = vg_progress;
    d->cinfo.progress = &d->progress;
    /* No backing store here: a picture whose whole-image buffers (progressive
     * coefficients) need more than this fails cleanly. */
    d->cinfo.mem->max_memory_to_use = (long)d->max_decode_bytes;
    return 0;
}

vg_decoder* vg_decoder_create(long long max_decode_bytes, int max_scans)
{
    vg_decoder* d = (vg_decoder*)calloc(1, sizeof *d);
    if (!d)
        return NULL;
    vg_init_error(&d->err, max_scans);
    d->cinfo.err = &d->err.pub;
    d->max_decode_bytes = max_decode_bytes > LONG_MAX ? LONG_MAX : max_decode_bytes;
    if (vg_create(d) != 0) {
        free(d);
        return NULL;
    }
    return d;
}

void vg_decoder_destroy(vg_decoder* d)
{
    if (!d)
        return;
    jpeg_destroy_decompress(&d->cinfo);
    free(d->file_src.buffer);
    free(d);
}

const char* vg_decoder_message(const vg_decoder* d)
{
    return d->err.message;
}

static int vg_next_byte(j_decompress_ptr c)
{
    struct jpeg_source_mgr* src = c->src;
    if (src->bytes_in_buffer == 0 && !(*src->fill_input_buffer)(c))
        ERREXIT(c, JERR_CANT_SUSPEND);
    src->bytes_in_buffer--;
    return *src->next_input_byte++;
}

/* Keeps the first EXIF block in the decoder's own buffer and passes over
 * every other APP1 segment: a file full of them costs no memory. */
static boolean vg_read_app1(j_decompress_ptr c)
{
    vg_decoder* d = (vg_decoder*)c; /* cinfo is the first member */
    long length = (long)vg_next_byte(c) << 8;
    long i;
    const int keep = d->exif_size == 0;
    length |= vg_next_byte(c);
    length -= 2;
    if (length < 0)
        ERREXIT(c, JERR_BAD_LENGTH);
    for (i = 0; i < length; ++i) {
        const int b = vg_next_byte(c);
        if (keep)
            d->exif[i] = (unsigned char)b;
    }
    if (keep && length >= 6 && memcmp(d->exif, "Exif\0\0", 6) == 0)
        d->exif_size = (size_t)length;
    return TRUE;
}

static int vg_after_source(vg_decoder* d)
{
    d->exif_size = 0;
    jpeg_set_marker_processor(&d->cinfo, JPEG_APP0 + 1, vg_read_app1);
    jpeg_read_header(&d->cinfo, TRUE);
    if (d->cinfo.image_width == 0 || d->cinfo.image_height == 0) {
        snprintf(d->err.message, sizeof d->err.message, "Empty JPEG image");
        return -1;
    }
    if (d->input_bytes >= 0 &&
        (long long)d->cinfo.image_width * (long long)d->cinfo.image_height >
            d->input_bytes * (d->cinfo.arith_code ? VG_ARITH_PIXELS_PER_BYTE : VG_HUFFMAN_PIXELS_PER_BYTE)) {
        snprintf(d->err.message, sizeof d->err.message,
                 "Picture too large for its data (%u x %u pixels in %lld bytes)", (unsigned)d->cinfo.image_width,
                 (unsigned)d->cinfo.image_height, d->input_bytes);
        return -1;
    }
    d->have_header = 1;
    return 0;
}

static void vg_file_init(j_decompress_ptr c)
{
    (void)c;
}

/* As the stdio source: an empty file is an error, a file that ends early
 * gets a warning and a fake EOI so that what was read still decodes. */
static boolean vg_file_fill(j_decompress_ptr c)
{
    struct vg_file_source* src = &((vg_decoder*)c)->file_src;
    size_t n;
    if (!src->buffer) {
        src->buffer = (JOCTET*)malloc(VG_READ_SIZE);
        if (!src->buffer)
            ERREXIT1(c, JERR_OUT_OF_MEMORY, 12);
    }
    n = fread(src->buffer, 1, src->start_of_file ? VG_FIRST_READ : VG_READ_SIZE, src->file);
    if (n == 0) {
        if (src->start_of_file)
            ERREXIT(c, JERR_INPUT_EMPTY);
        WARNMS(c, JWRN_JPEG_EOF);
        src->buffer[0] = (JOCTET)0xFF;
        src->buffer[1] = (JOCTET)JPEG_EOI;
        n = 2;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = n;
    src->start_of_file = 0;
    return TRUE;
}

static void vg_file_skip(j_decompress_ptr c, long num_bytes)
{
    struct jpeg_source_mgr* src = c->src;
    if (num_bytes <= 0)
        return;
    while (num_bytes > (long)src->bytes_in_buffer) {
        num_bytes -= (long)src->bytes_in_buffer;
        (void)(*src->fill_input_buffer)(c);
    }
    src->next_input_byte += (size_t)num_bytes;
    src->bytes_in_buffer -= (size_t)num_bytes;
}

static void vg_file_term(j_decompress_ptr c)
{
    (void)c;
}

int vg_read_header_file(vg_decoder* d, FILE* file)
{
    if (setjmp(d->err.jump)) {
        jpeg_abort_decompress(&d->cinfo);
        return -1;
    }
    {
        struct stat st;
        const long at = ftell(file);
        d->input_bytes = fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode) && at >= 0 ? (long long)st.st_size - at : -1;
    }
    {
        struct vg_file_source* src = &d->file_src;
        src->file = file;
        src->start_of_file = 1;
        src->pub.init_source = vg_file_init;
        src->pub.fill_input_buffer = vg_file_fill;
        src->pub.skip_input_data = vg_file_skip;
        src->pub.resync_to_restart = jpeg_resync_to_restart;
        src->pub.term_source = vg_file_term;
        src->pub.bytes_in_buffer = 0;
        src->pub.next_input_byte = NULL;
        d->cinfo.src = &src->pub;
    }
    return vg_after_source(d);
}

int vg_read_header_mem(vg_decoder* d, const unsigned char* data, size_t size)
{
    if (setjmp(d->err.jump)) {
        jpeg_abort_decompress(&d->cinfo);
        return -1;
    }
    if (size == 0) {
        /* jpeg_mem_src refuses an empty buffer with an error of its own. */
        snprintf(d->err.message, sizeof d->err.message, "Empty input file");
        return -1;
    }
    d->input_bytes = (long long)size;
    jpeg_mem_src(&d->cinfo, data, (unsigned long)size);
    return vg_after_source(d);
}

int vg_width(const vg_decoder* d)
{
    return (int)d->cinfo.image_width;
}

int vg_height(const vg_decoder* d)
{
    return (int)d->cinfo.image_height;
}

const unsigned char* vg_exif(const vg_decoder* d, size_t* size)
{
    *size = d->exif_size;
    return d->exif_size ? d->exif : NULL;
}

int vg_start(vg_decoder* d, int need_width, int need_height, int* out_width, int* out_height)
{
    static const unsigned denoms[] = {8, 4, 2, 1};
    size_t i;
    j_decompress_ptr c = &d->cinfo;
    if (setjmp(d->err.jump)) {
        jpeg_abort_decompress(c);
        return -1;
    }
    if (!d->have_header) {
        snprintf(d->err.message, sizeof d->err.message, "No JPEG header read");
        return -1;
    }
    d->cmyk = c->jpeg_color_space == JCS_CMYK || c->jpeg_color_space == JCS_YCCK;
    c->out_color_space = d->cmyk ? JCS_CMYK : JCS_RGB;
    for (i = 0; i < sizeof denoms / sizeof denoms[0]; ++i) {
        c->scale_num = 1;
        c->scale_denom = denoms[i];
        jpeg_calc_output_dimensions(c);
        if ((int)c->output_width >= need_width && (int)c->output_height >= need_height)
            break;
    }
    {
        /* What the scaled decode stands for: its output at this scale. */
        const long long bytes = (long long)c->output_width * (long long)c->output_height * c->output_components;
        if (bytes > d->max_decode_bytes) {
            snprintf(d->err.message, sizeof d->err.message,
                     "Picture too large (%u x %u pixels: decoding it at %u x %u needs %lld MB, at most %lld MB)",
                     (unsigned)c->image_width, (unsigned)c->image_height, (unsigned)c->output_width,
                     (unsigned)c->output_height, bytes >> 20, d->max_decode_bytes >> 20);
            return -1;
        }
    }
    jpeg_start_decompress(c);
    d->rows = (*c->mem->alloc_sarray)((j_common_ptr)c, JPOOL_IMAGE,
                                      c->output_width * (JDIMENSION)c->output_components,
                                      (JDIMENSION)c->rec_outbuf_height);
    d->rgb = d->cmyk ? (*c->mem->alloc_large)((j_common_ptr)c, JPOOL_IMAGE, (size_t)c->output_width * 3) : NULL;
    *out_width = (int)c->output_width;
    *out_height = (int)c->output_height;
    return 0;
}

int vg_read_rows(vg_decoder* d, int rows, vg_row_fn fn, void* ctx)
{
    j_decompress_ptr c = &d->cinfo;
    const int last = rows < (int)c->output_height ? rows : (int)c->output_height;
    if (setjmp(d->err.jump)) {
        jpeg_abort_decompress(c);
        return -1;
    }
    while ((int)c->output_scanline < last) {
        const int first = (int)c->output_scanline;
        const int got = (int)jpeg_read_scanlines(c, d->rows, (JDIMENSION)c->rec_outbuf_height);
        int r;
        for (r = 0; r < got && first + r < last; ++r) {
            const JSAMPLE* row = d->rows[r];
            if (d->cmyk) {
                /* Adobe writes CMYK inverted; plain CMYK is taken as stored. */
                const int inverted = c->saw_Adobe_marker;
                JDIMENSION x;
                for (x = 0; x < c->output_width; ++x) {
                    int cc = row[4 * x], m = row[4 * x + 1], y = row[4 * x + 2], k = row[4 * x + 3];
                    if (!inverted) {
                        cc = 255 - cc;
                        m = 255 - m;
                        y = 255 - y;
                        k = 255 - k;
                    }
                    d->rgb[3 * x] = (JSAMPLE)((cc * k + 127) / 255);
                    d->rgb[3 * x + 1] = (JSAMPLE)((m * k + 127) / 255);
                    d->rgb[3 * x + 2] = (JSAMPLE)((y * k + 127) / 255);
                }
                row = d->rgb;
            }
            fn(ctx, row, first + r);
        }
    }
    /* The rows below are not needed; abort also frees the image's memory. */
    jpeg_abort_decompress(c);
    d->have_header = 0;
    return 0;
}

/* Destination that grows a malloc'd buffer the caller owns, so that an error
 * in the middle leaves nothing behind but that buffer. */
struct vg_dest {
    struct jpeg_destination_mgr pub;
    unsigned char* buffer;
    size_t size;
    size_t used;
};

static void vg_dest_init(j_compress_ptr c)
{
    struct vg_dest* dest = (struct vg_dest*)c->dest;
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = dest->size;
}

static boolean vg_dest_empty(j_compress_ptr c)
{
    struct vg_dest* dest = (struct vg_dest*)c->dest;
    const size_t grown = dest->size * 2;
    unsigned char* bigger = (unsigned char*)realloc(dest->buffer, grown);
    if (!bigger)
        ERREXIT1(c, JERR_OUT_OF_MEMORY, 10);
    dest->buffer = bigger;
    dest->pub.next_output_byte = bigger + dest->size;
    dest->pub.free_in_buffer = grown - dest->size;
    dest->size = grown;
    return TRUE;
}

static void vg_dest_term(j_compress_ptr c)
{
    struct vg_dest* dest = (struct vg_dest*)c->dest;
    dest->used = dest->size - dest->pub.free_in_buffer;
}

struct vg_encoder {
    struct jpeg_compress_struct c;
    struct vg_error err;
    struct vg_dest dest;
};

int vg_encode_rgb(const unsigned char* rgb, int width, int height, int quality,
                  unsigned char** out, size_t* out_size, char* message, size_t message_size)
{
    /* On the heap: nothing the jump comes back to lives in a register. */
    struct vg_encoder* e = (struct vg_encoder*)calloc(1, sizeof *e);
    JSAMPROW row;

    *out = NULL;
    *out_size = 0;
    if (!e) {
        snprintf(message, message_size, "Out of memory");
        return -1;
    }
    vg_init_error(&e->err, 0);
    e->c.err = &e->err.pub;
    if (setjmp(e->err.jump)) {
        jpeg_destroy_compress(&e->c);
        free(e->dest.buffer);
        snprintf(message, message_size, "%s", e->err.message);
        free(e);
        return -1;
    }
    jpeg_create_compress(&e->c);
    e->dest.size = 16384;
    e->dest.buffer = (unsigned char*)malloc(e->dest.size);
    if (!e->dest.buffer)
        ERREXIT1(&e->c, JERR_OUT_OF_MEMORY, 11);
    e->dest.pub.init_destination = vg_dest_init;
    e->dest.pub.empty_output_buffer = vg_dest_empty;
    e->dest.pub.term_destination = vg_dest_term;
    e->c.dest = &e->dest.pub;

    e->c.image_width = (JDIMENSION)width;
    e->c.image_height = (JDIMENSION)height;
    e->c.input_components = 3;
    e->c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&e->c);
    jpeg_set_quality(&e->c, quality, TRUE);
    jpeg_start_compress(&e->c, TRUE);
    while (e->c.next_scanline < e->c.image_height) {
        row = (JSAMPROW)(rgb + (size_t)e->c.next_scanline * (size_t)width * 3);
        jpeg_write_scanlines(&e->c, &row, 1);
    }
    jpeg_finish_compress(&e->c);
    jpeg_destroy_compress(&e->c);
    *out = e->dest.buffer;
    *out_size = e->dest.used;
    free(e);
    return 0;
}
