/* The yardstick for the desktop program's frame time: plain SDL2, no engine, drawing what a round
 * draws (56 animated 81 x 81 pieces on the 7 x 8 board and 64 rotated, alpha-blended 81 x 81 effect
 * quads) into a 640 x 960 window, paced at 60 Hz by waiting on the event queue the way the engine's
 * window loop does. It writes the same per-frame record as the program's GLINTFALL_FRAME_STATS, so
 * that bench/measure_desktop.sh reads both with one parser.
 *
 *   bare_round FRAMES FILE [--geometry] [--effects N] [--gl]
 *
 * --effects N draws N effect quads instead of 64 (0: the board alone). --geometry draws the rotated quads as
 * two textured triangles (SDL_RenderGeometry, the engine's path) instead of SDL_RenderCopyEx.
 *
 * Without --gl it draws in software all the way: SDL's software renderer into a window surface that X
 * gets as an image (SDL_FRAMEBUFFER_ACCELERATION=0). Left to itself SDL would back that surface with a GL
 * texture and pay for a GL upload and draw every frame, which is neither a software nor a GL yardstick.
 * --gl draws with SDL's accelerated renderer on its OpenGL ES 2 driver (one GL draw per copy), the
 * yardstick of the game's own GLES 2 renderer. The environment's SDL_RENDER_DRIVER and
 * SDL_FRAMEBUFFER_ACCELERATION still win over either choice. */
#include <SDL.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum { kWidth = 640, kHeight = 960, kPiece = 81, kStrip = 12, kColumns = 7, kRows = 8 };

static double clock_ms(clockid_t clock) {
    struct timespec t;
    clock_gettime(clock, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

/* A 12-frame gem strip like the atlases hold: an opaque disc on transparent corners. */
static SDL_Texture* make_strip(SDL_Renderer* renderer, Uint8 red) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kPiece * kStrip, kPiece, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return NULL;
    for (int y = 0; y < kPiece; ++y) {
        Uint8* row = (Uint8*)s->pixels + y * s->pitch;
        for (int x = 0; x < kPiece * kStrip; ++x) {
            int cx = x % kPiece - 40, cy = y - 40;
            int inside = cx * cx + cy * cy < 38 * 38;
            Uint8* p = row + x * 4;
            p[0] = (Uint8)(red + x / kPiece * 4);
            p[1] = (Uint8)(60 + cy);
            p[2] = (Uint8)(90 + cx);
            p[3] = inside ? 255 : 0;
        }
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
    SDL_FreeSurface(s);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

/* A soft glow: the effect sprites' kind of picture, alpha falling off to the edge. */
static SDL_Texture* make_glow(SDL_Renderer* renderer) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kPiece, kPiece, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return NULL;
    for (int y = 0; y < kPiece; ++y)
        for (int x = 0; x < kPiece; ++x) {
            double d = sqrt((double)((x - 40) * (x - 40) + (y - 40) * (y - 40))) / 40.0;
            Uint8* p = (Uint8*)s->pixels + y * s->pitch + x * 4;
            p[0] = 255;
            p[1] = 200;
            p[2] = 80;
            p[3] = d >= 1 ? 0 : (Uint8)(255 * (1 - d));
        }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
    SDL_FreeSurface(s);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

static void draw_rotated_geometry(SDL_Renderer* renderer, SDL_Texture* texture, float cx, float cy,
                                  float angle, Uint8 alpha) {
    float c = cosf(angle), s = sinf(angle), h = kPiece / 2.0f;
    const float corners[4][2] = {{-h, h}, {h, h}, {-h, -h}, {h, -h}}; /* bl, br, tl, tr */
    const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i].position.x = cx + corners[i][0] * c - corners[i][1] * s;
        v[i].position.y = cy + corners[i][0] * s + corners[i][1] * c;
        v[i].color.r = v[i].color.g = v[i].color.b = 255;
        v[i].color.a = alpha;
        v[i].tex_coord.x = uv[i][0];
        v[i].tex_coord.y = uv[i][1];
    }
    static const int indices[6] = {0, 1, 2, 2, 1, 3};
    SDL_RenderGeometry(renderer, texture, v, 4, indices, 6);
}

int main(int argc, char** argv) {
    long frames = argc >= 3 ? strtol(argv[1], NULL, 10) : 0;
    const char* path = argc >= 3 ? argv[2] : NULL;
    int geometry = 0, gl = 0;
    long effects = 64;
    for (int i = 3; i < argc; ++i) {
        if (strcmp(argv[i], "--geometry") == 0) {
            geometry = 1;
        } else if (strcmp(argv[i], "--gl") == 0) {
            gl = 1;
        } else if (strcmp(argv[i], "--effects") == 0 && i + 1 < argc) {
            effects = strtol(argv[++i], NULL, 10);
        } else {
            frames = 0;
        }
    }
    if (frames < 1 || effects < 0) {
        fprintf(stderr,
                "usage: bare_round FRAMES FILE [--geometry] [--effects N] [--gl]  (FRAMES >= 1, N >= 0)\n");
        return 2;
    }

    if (gl) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
    } else {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        fprintf(stderr, "bare_round: no display (%s)\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("bare round", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight, 0);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, gl ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE) : NULL;
    if (!renderer) {
        fprintf(stderr, "bare_round: cannot draw into a window (%s)\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);
    /* The GL renderer's context is current now; its strings name the rasteriser the figures came from. */
    const char* gl_renderer = "";
    const char* gl_version = "";
    if (info.flags & SDL_RENDERER_ACCELERATED) {
        typedef const unsigned char* (*GetString)(unsigned);
        GetString get_string = (GetString)SDL_GL_GetProcAddress("glGetString");
        const unsigned char* name = get_string ? get_string(0x1F01 /* GL_RENDERER */) : NULL;
        const unsigned char* version = get_string ? get_string(0x1F02 /* GL_VERSION */) : NULL;
        if (name) gl_renderer = (const char*)name;
        if (version) gl_version = (const char*)version;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);

    SDL_Texture* strips[5];
    for (int i = 0; i < 5; ++i) strips[i] = make_strip(renderer, (Uint8)(120 + 25 * i));
    SDL_Texture* glow = make_glow(renderer);
    if (!glow) {
        fprintf(stderr, "bare_round: cannot make textures (%s)\n", SDL_GetError());
        return 1;
    }

    /* frame end_ms update_cpu_ms draw_wall_ms frame_cpu_ms drawn scene, as the program writes it */
    double* record = malloc(sizeof(double) * 5 * (size_t)frames);
    if (!record) return 1;

    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const double interval = 1.0 / 60;
    Uint64 last = SDL_GetPerformanceCounter();
    double first_end = -1, last_end_cpu = clock_ms(CLOCK_THREAD_CPUTIME_ID), t = 0;
    struct timespec first_present = {0, 0};
    int quit = 0;
    long count = 0;
    for (long n = 0; n < frames && !quit; ++n) {
        for (;;) {
            double remaining = interval - (double)(SDL_GetPerformanceCounter() - last) / (double)frequency;
            if (remaining <= 0) break;
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, remaining * 1000 < 1 ? 1 : (int)(remaining * 1000)) &&
                e.type == SDL_QUIT)
                quit = 1;
        }
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) quit = 1;
        Uint64 now = SDL_GetPerformanceCounter();
        t += (double)(now - last) / (double)frequency;
        last = now;

        double clear_cpu = clock_ms(CLOCK_THREAD_CPUTIME_ID), clear_wall = clock_ms(CLOCK_MONOTONIC);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        int frame = (int)(t / 0.04) % kStrip;
        for (int c = 0; c < kColumns; ++c)
            for (int r = 0; r < kRows; ++r) {
                SDL_Rect src = {((frame + c + r) % kStrip) * kPiece, 0, kPiece, kPiece};
                SDL_FRect dst = {36.0f + kPiece * c, 165.0f + kPiece * r, kPiece, kPiece};
                SDL_RenderCopyF(renderer, strips[(c * 3 + r) % 5], &src, &dst);
            }
        for (long i = 0; i < effects; ++i) {
            double phase = t * 2 + i * 0.37;
            float cx = (float)(320 + 260 * sin(phase + i));
            float cy = (float)(480 + 380 * cos(phase * 0.7 + i * 1.3));
            float angle = (float)(phase * 3);
            Uint8 alpha = 180;
            if (geometry) {
                draw_rotated_geometry(renderer, glow, cx, cy, angle, alpha);
            } else {
                SDL_FRect dst = {cx - kPiece / 2.0f, cy - kPiece / 2.0f, kPiece, kPiece};
                SDL_SetTextureAlphaMod(glow, alpha);
                SDL_RenderCopyExF(renderer, glow, NULL, &dst, angle * 57.29578, NULL, SDL_FLIP_NONE);
            }
        }
        SDL_RenderPresent(renderer);

        double end_wall = clock_ms(CLOCK_MONOTONIC), end_cpu = clock_ms(CLOCK_THREAD_CPUTIME_ID);
        if (first_end < 0) {
            first_end = end_wall;
            clock_gettime(CLOCK_REALTIME, &first_present);
        }
        double* r = record + 5 * n;
        r[0] = end_wall - first_end;
        r[1] = clear_cpu - last_end_cpu;
        r[2] = end_wall - clear_wall;
        r[3] = end_cpu - last_end_cpu;
        r[4] = 1;
        last_end_cpu = clock_ms(CLOCK_THREAD_CPUTIME_ID);
        count = n + 1;
    }

    FILE* out = fopen(path, "w");
    if (!out) {
        fprintf(stderr, "bare_round: cannot write %s\n", path);
        return 1;
    }
    fprintf(out, "# first_present_realtime_ns %lld\n",
            (long long)first_present.tv_sec * 1000000000LL + first_present.tv_nsec);
    fprintf(out, "# renderer %s\n# rotated %s\n# effects %ld\n# scene 0 bare\n", info.name,
            geometry ? "SDL_RenderGeometry" : "SDL_RenderCopyEx", effects);
    const char* acceleration = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    fprintf(out, "# framebuffer_acceleration %s\n", acceleration && *acceleration ? acceleration : "default");
    if (*gl_renderer) fprintf(out, "# gl_renderer %s\n# gl_version %s\n", gl_renderer, gl_version);
    for (long n = 0; n < count; ++n) {
        const double* r = record + 5 * n;
        fprintf(out, "%ld %.3f %.4f %.4f %.4f %d 0\n", n, r[0], r[1], r[2], r[3], (int)r[4]);
    }
    fclose(out);
    free(record);
    for (int i = 0; i < 5; ++i) SDL_DestroyTexture(strips[i]);
    SDL_DestroyTexture(glow);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
