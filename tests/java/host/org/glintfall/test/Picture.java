package org.glintfall.test;

import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.util.Arrays;
import javax.imageio.ImageIO;

// A picture of the surface as the player sees it: opaque RGB, rows from the top. Alpha is left out,
// as the screen shows no alpha: what the pbuffer keeps there is the blending's leftover.
final class Picture {
    final int width;
    final int height;
    final int[] rgb;

    Picture(int width, int height, int[] argb) {
        if (argb.length != width * height)
            throw new IllegalArgumentException(argb.length + " pixels for " + width + " x " + height);
        this.width = width;
        this.height = height;
        this.rgb = new int[argb.length];
        for (int i = 0; i < argb.length; ++i) rgb[i] = argb[i] & 0xFFFFFF;
    }

    static Picture read(File file) throws IOException {
        BufferedImage image = ImageIO.read(file);
        if (image == null) throw new IOException(file + " is not a picture ImageIO reads");
        int w = image.getWidth(), h = image.getHeight();
        return new Picture(w, h, image.getRGB(0, 0, w, h, null, 0, w));
    }

    void write(File file) throws IOException {
        BufferedImage image = new BufferedImage(width, height, BufferedImage.TYPE_INT_RGB);
        image.setRGB(0, 0, width, height, rgb, 0, width);
        if (!ImageIO.write(image, "png", file)) throw new IOException("no PNG writer for " + file);
    }

    boolean sameAs(Picture other) {
        return width == other.width && height == other.height && Arrays.equals(rgb, other.rgb);
    }

    // How far two pictures of one state lie apart.
    static final class Difference {
        final long differing;
        final long pixels;
        final int largest;

        Difference(long differing, long pixels, int largest) {
            this.differing = differing;
            this.pixels = pixels;
            this.largest = largest;
        }

        double percent() { return pixels == 0 ? 100.0 : 100.0 * differing / pixels; }

        boolean within(double percentLimit) { return percent() <= percentLimit; }

        String describe(int levels) {
            return String.format("%d of %d pixels (%.3f %%) differ by more than %d levels in a channel; "
                    + "the largest difference is %d",
                differing, pixels, percent(), levels, largest);
        }
    }

    // Pixels whose largest channel difference exceeds `levels`. Pictures of different sizes differ
    // everywhere.
    Difference compare(Picture other, int levels) {
        if (width != other.width || height != other.height)
            return new Difference((long) width * height, (long) width * height, 255);
        long differing = 0, compared = 0;
        int largest = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                int a = rgb[y * width + x], b = other.rgb[y * width + x];
                int d = Math.max(Math.abs(((a >> 16) & 0xFF) - ((b >> 16) & 0xFF)),
                    Math.max(
                        Math.abs(((a >> 8) & 0xFF) - ((b >> 8) & 0xFF)), Math.abs((a & 0xFF) - (b & 0xFF))));
                ++compared;
                if (d > levels) ++differing;
                largest = Math.max(largest, d);
            }
        }
        return new Difference(differing, compared, largest);
    }
}
