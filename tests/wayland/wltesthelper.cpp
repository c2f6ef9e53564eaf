// Test helper for a headless wlroots compositor: holds a virtual pointer, so that the seat
// has a pointer the compositor's own commands can move and click, and covers every output
// with the position-encoding picture on a layer above all windows, also outputs that appear
// later, redrawn where an output moves or changes size. Prints "ready" once the pictures are
// on screen and then serves until the compositor goes away.

#include "desktoppattern.h"

#include <wayland/wlr-layer-shell-unstable-v1-client.h>
#include <wayland/wlr-virtual-pointer-unstable-v1-client.h>
#include <wayland/xdg-output-unstable-v1-client.h>

#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// One bound output and all that its listeners learn about it. The same address is handed as user
// data to the wl_output, xdg-output and layer surface listeners, so an Output must stay where it
// is once it is watched.
struct Output
{
    wl_output *output = nullptr;
    zxdg_output_v1 *xdgOutput = nullptr;
    int x = 0;
    int y = 0;
    int scale = 1;
    wl_surface *surface = nullptr;
    zwlr_layer_surface_v1 *layerSurface = nullptr;
    uint32_t width = 0; // logical size, as configured
    uint32_t height = 0;
    // -1 also stands for "nothing drawn yet", which makes the first configure draw whatever its
    // size.
    int drawnX = -1; // where the picture now shown was drawn for
    int drawnY = -1;
};

struct Globals
{
    wl_compositor *compositor = nullptr;
    wl_shm *shm = nullptr;
    wl_seat *seat = nullptr;
    zwlr_layer_shell_v1 *layerShell = nullptr;
    zwlr_virtual_pointer_manager_v1 *pointerManager = nullptr;
    zxdg_output_manager_v1 *outputManager = nullptr;
    // Held by pointer, so that growth of the vector moves only the pointers and the addresses
    // given to the listeners stay valid.
    std::vector<std::unique_ptr<Output>> outputs;
};

Globals globals;
// False while main() sets the first outputs up in separate passes; once true, onGlobal() sets up a
// new output by itself.
bool serving = false;

void setUp(Output &output);
void draw(Output &output);

// Binds each global by its interface name. The versions are fixed, so the compositor must offer at
// least these: set_buffer_scale needs wl_compositor 3 or later, and the scale event needs
// wl_output 2.
void onGlobal(void *, wl_registry *registry, uint32_t name, const char *interface, uint32_t)
{
    const auto is = [interface](const wl_interface &type) {
        return std::strcmp(interface, type.name) == 0;
    };
    if (is(wl_compositor_interface))
        globals.compositor =
            static_cast<wl_compositor *>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    else if (is(wl_shm_interface))
        globals.shm = static_cast<wl_shm *>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (is(wl_seat_interface) && !globals.seat)
        globals.seat = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (is(zwlr_layer_shell_v1_interface))
        globals.layerShell =
            static_cast<zwlr_layer_shell_v1 *>(wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, 1));
    else if (is(zwlr_virtual_pointer_manager_v1_interface))
        globals.pointerManager = static_cast<zwlr_virtual_pointer_manager_v1 *>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    else if (is(zxdg_output_manager_v1_interface))
        globals.outputManager = static_cast<zxdg_output_manager_v1 *>(
            wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, 2));
    else if (is(wl_output_interface)) {
        auto output = std::make_unique<Output>();
        output->output = static_cast<wl_output *>(wl_registry_bind(registry, name, &wl_output_interface, 2));
        // During startup the layer shell or output manager may not have been announced yet, so the
        // output is only stored. Later, main() has checked that both are there.
        if (serving)
            setUp(*output);
        globals.outputs.push_back(std::move(output));
    }
}

void onGlobalRemoved(void *, wl_registry *, uint32_t) { }

const wl_registry_listener registryListener = {onGlobal, onGlobalRemoved};

// Only the scale matters here, but libwayland aborts on an event whose handler is null, so the
// others are empty functions.
const wl_output_listener outputListener = {
    [](void *, wl_output *, int32_t, int32_t, int32_t, int32_t, int32_t, const char *, const char *, int32_t) {},
    [](void *, wl_output *, uint32_t, int32_t, int32_t, int32_t) {},
    [](void *, wl_output *) {},
    [](void *data, wl_output *, int32_t factor) { static_cast<Output *>(data)->scale = factor; },
    [](void *, wl_output *, const char *) {},
    [](void *, wl_output *, const char *) {},
};

const zxdg_output_v1_listener xdgOutputListener = {
    [](void *data, zxdg_output_v1 *, int32_t x, int32_t y) {
        static_cast<Output *>(data)->x = x;
        static_cast<Output *>(data)->y = y;
    },
    [](void *, zxdg_output_v1 *, int32_t, int32_t) {},
    [](void *data, zxdg_output_v1 *) {
        // Position is acted on at "done", when x and y are both in. At startup this comes before
        // cover() has made a surface, hence the null check. An output that moves from x 0 to 1920
        // differs from drawnX and is drawn again.
        auto *output = static_cast<Output *>(data);
        if (output->surface && (output->x != output->drawnX || output->y != output->drawnY))
            draw(*output);
    },
    [](void *, zxdg_output_v1 *, const char *) {},
    [](void *, zxdg_output_v1 *, const char *) {},
};

// Drawn in device pixels, so that every device pixel of the output has a colour of its own.
void draw(Output &output)
{
    // No configure has brought a size yet. drawnX stays -1, so the configure that follows draws.
    if (output.width == 0 || output.height == 0)
        return;
    // A logical 1920x1080 at scale 2 gives 3840x2160 pixels, a stride of 15360 bytes and a buffer
    // of 33177600 bytes.
    const uint32_t width = output.width * uint32_t(output.scale);
    const uint32_t height = output.height * uint32_t(output.scale);
    const size_t stride = size_t(width) * 4;
    const size_t size = stride * height;
    const int fd = memfd_create("pattern", MFD_CLOEXEC);
    // A new memfd is empty; without the resize, writing through the mapping would raise SIGBUS.
    if (fd < 0 || ftruncate(fd, off_t(size)) != 0)
        return;
    auto *pixels = static_cast<uint32_t *>(mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    for (uint32_t row = 0; row < height; ++row) {
        // The pattern starts from the output's position: at x 1920 each row begins with the colour
        // for 1920. XRGB8888 ignores the top byte.
        for (uint32_t column = 0; column < width; ++column)
            pixels[row * width + column] = 0xff000000u | desktopPatternRgb(output.x + int(column), output.y + int(row));
    }
    munmap(pixels, size);
    wl_shm_pool *pool = wl_shm_create_pool(globals.shm, fd, int32_t(size));
    wl_buffer *buffer =
        wl_shm_pool_create_buffer(pool, 0, int32_t(width), int32_t(height), int32_t(stride), WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory alive, and libwayland sent a duplicate of the descriptor,
    // so both can go now.
    wl_shm_pool_destroy(pool);
    close(fd);
    // Brings the surface back to its logical size. The buffer's sides must be multiples of the
    // scale, which the multiplication above ensures.
    wl_surface_set_buffer_scale(output.surface, output.scale);
    wl_surface_attach(output.surface, buffer, 0, 0);
    wl_surface_damage(output.surface, 0, 0, int32_t(width), int32_t(height));
    wl_surface_commit(output.surface);
    output.drawnX = output.x;
    output.drawnY = output.y;
}

const zwlr_layer_surface_v1_listener layerSurfaceListener = {
    [](void *data, zwlr_layer_surface_v1 *surface, uint32_t serial, uint32_t width, uint32_t height) {
        // Acknowledged even when nothing is redrawn, and before draw() commits, since a buffer may
        // only follow an acknowledged configure.
        zwlr_layer_surface_v1_ack_configure(surface, serial);
        auto *output = static_cast<Output *>(data);
        if (output->drawnX < 0 || width != output->width || height != output->height) {
            output->width = width;
            output->height = height;
            draw(*output);
        }
    },
    [](void *, zwlr_layer_surface_v1 *) {},
};

void watch(Output &output)
{
    wl_output_add_listener(output.output, &outputListener, &output);
    output.xdgOutput = zxdg_output_manager_v1_get_xdg_output(globals.outputManager, output.output);
    zxdg_output_v1_add_listener(output.xdgOutput, &xdgOutputListener, &output);
}

void cover(Output &output)
{
    output.surface = wl_compositor_create_surface(globals.compositor);
    output.layerSurface = zwlr_layer_shell_v1_get_layer_surface(globals.layerShell, output.surface, output.output,
                                                                ZWLR_LAYER_SHELL_V1_LAYER_TOP, "pattern");
    // With all four edges anchored and no size requested, the compositor chooses the size and
    // sends it in the configure event.
    zwlr_layer_surface_v1_set_anchor(output.layerSurface,
                                     ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM
                                         | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    // -1 stretches the surface under or over areas that panels reserve, so that it reaches the
    // output's edges.
    zwlr_layer_surface_v1_set_exclusive_zone(output.layerSurface, -1);
    zwlr_layer_surface_v1_add_listener(output.layerSurface, &layerSurfaceListener, &output);
    // This first commit must carry no buffer; it asks for the configure event, whose handler
    // draws.
    wl_surface_commit(output.surface);
}

void setUp(Output &output)
{
    watch(output);
    cover(output);
}

} // namespace

int main()
{
    wl_display *display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "no Wayland compositor\n");
        return 1;
    }
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, nullptr);
    wl_display_roundtrip(display);
    if (!globals.compositor || !globals.shm || !globals.seat || !globals.layerShell || !globals.pointerManager
        || !globals.outputManager) {
        std::fprintf(stderr, "the compositor lacks a needed global\n");
        return 1;
    }
    // The proxy is not kept: the virtual pointer lives until it is destroyed or the connection
    // ends.
    zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.pointerManager, globals.seat);
    for (const auto &output : globals.outputs)
        watch(*output);
    // Brings in scale and position before any surface exists, so that the first picture is drawn
    // with the right values.
    wl_display_roundtrip(display);
    for (const auto &output : globals.outputs)
        cover(*output);
    // Configure, then the drawn buffers; the last round trip makes sure the compositor has
    // taken them.
    wl_display_roundtrip(display);
    wl_display_roundtrip(display);
    serving = true;
    std::printf("ready\n");
    // Stdout to a pipe is block buffered, so without the flush a waiting parent would not see the
    // line.
    std::fflush(stdout);
    // Runs the listeners for later moves, resizes and new outputs. Losing the connection gives -1,
    // the normal end, hence exit code 0.
    while (wl_display_dispatch(display) != -1) { }
    return 0;
}
