#!/usr/bin/python3
"""Writes data/format.dat, the catalogue of output profiles delivered with the program.

The reader only looks at line positions, so every product must keep exactly the line layout
written by product() below. Run from the repository root: /usr/bin/python3
scripts/profiles-catalogue.py. The result is committed and a test fails when it differs from
what this script writes: change the catalogue here, then regenerate.
"""

import os

# Picker pages in file category ids (they renumber to the same page ids).
VIDEO, AUDIO, DVD, WEB, APPLE, SAMSUNG, HTC, BLACKBERRY, NOKIA, SONY, TV, OTHER = range(2, 14)
GROUP = {
    VIDEO: "ビデオ", AUDIO: "オーディオ", DVD: "DVD/VCD", WEB: "ウェブサイト", APPLE: "Apple",
    SAMSUNG: "Samsung", HTC: "HTC", BLACKBERRY: "Blackberry", NOKIA: "Nokia", SONY: "Sony",
    TV: "TV", OTHER: "その他",
}

AUTO = "スマートフィット"
KEEP = "キープオリジナル"


def items(prefix, values, suffix):
    return ",".join(([prefix] if prefix else []) + [f"{v}{suffix}" for v in values])


def res(*sizes, keep=False):
    return ",".join(([KEEP] if keep else []) + [f"{w}*{h}" for w, h in sizes])


# Resolution lists
RES_GENERAL = res((320, 240), (480, 320), (640, 360), (640, 480), (720, 480), (720, 576),
                  (1024, 576), (1280, 720), (1920, 1080), keep=True)
RES_GENERAL_4K = RES_GENERAL + "," + res((2560, 1440), (3840, 2160))
RES_HD = res((1280, 720), (1920, 1080), (854, 480), (640, 360), keep=True)
RES_FHD = res((1920, 1080), (1280, 720), (854, 480), keep=True)
RES_4K = res((3840, 2160), (2560, 1440), (1920, 1080), (1280, 720))
RES_SD = res((640, 480), (640, 360), (480, 360), (320, 240), keep=True)
RES_AUDIO = "0*0"

# Frame rates
FR_STD = items(AUTO, ["23.976", "24", "25", "29.97", "30", "50", "59.94", "60"], " fps")
FR_FILM = items(AUTO, ["23.976", "24", "25", "29.97", "30"], " fps")
FR_MOBILE = items(AUTO, ["15", "20", "23.976", "24", "25", "29.97", "30"], " fps")
FR_LOW = items(AUTO, ["10", "12", "15", "20", "25"], " fps")
FR_NTSC = "29.97 fps"
FR_PAL = "25 fps"
FR_NONE = AUTO

# Video bit rates (kbit/s)
VB_LOW = items(AUTO, [64, 128, 192, 256, 384], " kbps")
VB_SD = items(AUTO, [384, 512, 768, 1000, 1500, 2000, 2500], " kbps")
VB_HD = items(AUTO, [1000, 1500, 2000, 3000, 4000, 5000, 6000, 8000], " kbps")
VB_FHD = items(AUTO, [3000, 4000, 6000, 8000, 10000, 12000, 16000], " kbps")
VB_4K = items(AUTO, [12000, 16000, 20000, 25000, 35000, 45000], " kbps")
VB_DVD = items(AUTO, [3000, 4000, 5000, 6000, 8000, 9000], " kbps")
VB_SVCD = items(AUTO, [1500, 2000, 2500], " kbps")
VB_VCD = "1150 kbps"
VB_NONE = AUTO

# Audio bit rates (kbit/s)
AB_STD = items(AUTO, [64, 96, 128, 160, 192, 256, 320], " kbps")
AB_AAC = items(AUTO, [64, 96, 128, 160, 192, 256], " kbps")
AB_MP3 = items(AUTO, [32, 64, 96, 128, 160, 192, 224, 256, 320], " kbps")
AB_AC3 = items(AUTO, [192, 224, 256, 384, 448, 640], " kbps")
AB_MOBILE = items(AUTO, ["12.2", 32, 48, 64, 96], " kbps")
AB_DVD = items(None, [192, 224, 256, 384, 448], " kbps")
AB_VCD = "224 kbps"
AB_LOSSLESS = AUTO

# Sample rates
SR_STD = items(AUTO, [22050, 32000, 44100, 48000], " Hz")
SR_AC3 = items(AUTO, [32000, 44100, 48000], " Hz")  # the rates AC-3 takes
SR_HI = items(AUTO, [22050, 32000, 44100, 48000, 88200, 96000], " Hz")
SR_FLV = items(AUTO, [11025, 22050, 44100], " Hz")
SR_LOW = items(None, [8000, 16000, 22050], " Hz")
SR_48 = "48000 Hz"
SR_44 = "44100 Hz"

# Channels
CH_STEREO = f"{AUTO},1 チャンネルモノラル,2 チャンネルステレオ"
CH_SURROUND = CH_STEREO + ",6 チャンネル"
CH_MONO = "1 チャンネルモノラル"
CH_DVD = "2 チャンネルステレオ,6 チャンネル"

# Encoder lists
ENC_MP4_V = "-1,libx264,libx265,mpeg4"
ENC_MP4_A = "-1,aac,ac3,libmp3lame"
ENC_HEVC_V = "h265,libx264"
ENC_MKV_V = "-1,libx264,vp9,mpeg4"
ENC_MKV_A = "-1,aac,ac3,libmp3lame,libvorbis,flac"
ENC_AVI_V = "-1,libxvid,mpeg4,divx,libx264"
ENC_AVI_A = "-1,libmp3lame,ac3,mp2"
ENC_MOV_V = "-1,libx264,mpeg4"
ENC_MOV_A = "-1,aac,alac"
ENC_WEBM_V = "-1,libvpx,vp9"
ENC_WEBM_A = "-1,libvorbis,libopus"


class Product:
    def __init__(self, cat, ext, label, icon, name, desc, resolution, frame_rates, video_rates,
                 audio_rates, sample_rates, channels, audio_list, video_list, width, height,
                 video_bitrate, fps, sample_rate, audio_bitrate, chans, audio_enc, video_enc,
                 norm=0, aspect="source"):
        self.__dict__.update(locals())
        del self.__dict__["self"]


PRODUCTS = []


def add(*args, **kwargs):
    PRODUCTS.append(Product(*args, **kwargs))


def mp4(cat, label, icon, name, desc, w, h, resolution=None, video_rates=None, frame_rates=FR_STD,
        fps=-1, video_enc="-1", video_list=ENC_MP4_V, audio_bitrate=128000, sample_rate=44100,
        chans=2, ext=".mp4", audio_enc="-1", audio_list=ENC_MP4_A, video_bitrate=-1,
        channels=CH_SURROUND, audio_rates=AB_AAC):
    if resolution is None:
        resolution = res((w, h), keep=False) if w > 0 else RES_GENERAL
    if video_rates is None:
        video_rates = VB_FHD if h >= 1080 else VB_HD if h >= 720 else VB_SD
    add(cat, ext, label, icon, name, desc, resolution, frame_rates, video_rates, audio_rates,
        SR_STD, channels, audio_list, video_list, w, h, video_bitrate, fps, sample_rate,
        audio_bitrate, chans, audio_enc, video_enc)


def audio(cat, ext, label, icon, name, desc, audio_rates, sample_rates, channels, audio_list,
          sample_rate, audio_bitrate, chans, audio_enc):
    add(cat, ext, label, icon, name, desc, RES_AUDIO, FR_NONE, VB_NONE, audio_rates, sample_rates,
        channels, audio_list, None, 0, 0, -1, -1, sample_rate, audio_bitrate, chans, audio_enc,
        None)


# Frame sizes the H.263 encoder (the 3GP default) takes.
H263_SIZES = [(128, 96), (176, 144), (352, 288), (704, 576), (1408, 1152)]


def three_gp(cat, label, icon, name, desc, w, h, ext=".3gp"):
    # A QVGA phone gets MPEG-4 by default; an H.263 one is offered only the sizes H.263 takes.
    if (w, h) in H263_SIZES:
        video_enc, sizes = "-1", res((176, 144), (352, 288))
    else:
        video_enc, sizes = "mpeg4", res((176, 144), (320, 240), (352, 288))
    add(cat, ext, label, icon, name, desc, sizes, FR_LOW, VB_LOW, AB_MOBILE, SR_LOW, CH_MONO,
        "-1,aac", "-1,h263,mpeg4,libx264", w, h, -1, 15000, 8000, 12200, 1, "-1", video_enc)


# ---------------------------------------------------------------- ビデオ
add(VIDEO, ".avi", "AVI", "AVI", "AVI ビデオ (Xvid/MP3)",
    "Windows の標準的な動画形式。Xvid と MP3 でほとんどのプレーヤーと DVD プレーヤーで再生できます。",
    RES_GENERAL, FR_STD, VB_SD + ",3000 kbps,4000 kbps", AB_MP3, SR_STD, CH_STEREO, ENC_AVI_A,
    ENC_AVI_V, -1, -1, -1, -1, 44100, 128000, 2, "-1", "libxvid")
add(VIDEO, ".wmv", "WMV", "WMV", "WMV ビデオ (Windows Media)",
    "Windows Media Player で再生できる Windows Media Video 形式。",
    RES_GENERAL, FR_STD, VB_HD, AB_STD, SR_STD, CH_STEREO, "-1,wmav2", "-1,wmv2", -1, -1, -1, -1,
    44100, 128000, 2, "-1", "-1")
add(VIDEO, ".mkv", "MKV", "MKV", "MKV ビデオ (H.264)",
    "Matroska 形式。複数の音声や字幕を一つのファイルにまとめられる高画質コンテナです。",
    RES_GENERAL_4K, FR_STD, VB_FHD, AB_AC3 + ",128 kbps", SR_STD, CH_SURROUND, ENC_MKV_A, ENC_MKV_V,
    -1, -1, -1, -1, 48000, -1, -1, "-1", "-1")
add(VIDEO, ".mov", "MOV", "MOV", "MOV ビデオ (QuickTime)",
    "QuickTime 形式 (H.264/AAC)。Mac の編集ソフトや iMovie に読み込めます。",
    RES_GENERAL, FR_STD, VB_HD, AB_AAC, SR_STD, CH_STEREO, ENC_MOV_A, ENC_MOV_V, -1, -1, -1, -1,
    44100, 128000, 2, "-1", "-1")
add(VIDEO, ".m4v", "M4V", "M4V", "M4V ビデオ (H.264/AAC)",
    "iTunes とアップル製品向けの MPEG-4 ビデオ形式。",
    RES_GENERAL, FR_STD, VB_HD, AB_AAC, SR_STD, CH_STEREO, "-1,aac", "-1,libx264,mpeg4", -1, -1,
    -1, -1, 44100, 128000, 2, "-1", "-1")
# Index 5: the default profile.
mp4(VIDEO, "MP4", "MP4", "MP4 ビデオ (H.264/AAC)",
    "最も互換性の高い MP4 形式。元の画面サイズとフレームレートのまま H.264/AAC で出力します。",
    -1, -1, resolution=RES_GENERAL_4K, video_rates=VB_HD, audio_bitrate=-1, sample_rate=-1,
    chans=-1)
mp4(VIDEO, "MP4 HD", "MP4", "MP4 HD 720p (H.264)",
    "1280x720 のハイビジョン MP4。パソコン、スマートフォン、テレビで再生できます。",
    1280, 720, resolution=RES_HD)
mp4(VIDEO, "MP4 FHD", "MP4", "MP4 フル HD 1080p (H.264)",
    "1920x1080 のフルハイビジョン MP4。高画質で保存したいときに。",
    1920, 1080, resolution=RES_FHD, sample_rate=48000, audio_bitrate=192000)
mp4(VIDEO, "HEVC", "HEVC", "HEVC ビデオ (H.265/MP4)",
    "H.265/HEVC で H.264 の約半分のサイズに圧縮します。外部エンコーダーで変換します。",
    -1, -1, resolution=RES_GENERAL_4K, video_rates=VB_FHD, video_enc="h265", video_list=ENC_HEVC_V)
mp4(VIDEO, "4K", "4K", "4K Ultra HD MP4 (H.264)",
    "3840x2160 の 4K 映像を H.264 で出力します。外部エンコーダーで変換します。",
    3840, 2160, resolution=RES_4K, video_rates=VB_4K, sample_rate=48000, audio_bitrate=192000,
    video_enc="libx264", video_list="libx264,h265")
mp4(VIDEO, "4K HEVC", "HEVC", "4K Ultra HD HEVC (H.265/MP4)",
    "3840x2160 の 4K 映像を H.265 で高圧縮します。外部エンコーダーで変換します。",
    3840, 2160, resolution=RES_4K, video_rates=VB_4K, sample_rate=48000, audio_bitrate=192000,
    video_enc="h265", video_list=ENC_HEVC_V)
add(VIDEO, ".webm", "WebM", "WEBM", "WebM ビデオ (VP8/Vorbis)",
    "HTML5 ブラウザーで再生できるオープンな WebM 形式。",
    RES_GENERAL, FR_STD, VB_HD, AB_STD, SR_STD, CH_STEREO, ENC_WEBM_A, ENC_WEBM_V, -1, -1, -1, -1,
    44100, 128000, 2, "-1", "-1")
add(VIDEO, ".webm", "VP9", "WEBM", "WebM VP9 ビデオ",
    "VP9 で高圧縮した WebM。外部エンコーダーで変換します。",
    RES_GENERAL_4K, FR_STD, VB_FHD, AB_STD, SR_STD, CH_STEREO, ENC_WEBM_A, "vp9,libvpx", -1, -1,
    -1, -1, 48000, 128000, 2, "-1", "vp9")
add(VIDEO, ".webm", "4K VP9", "4K", "4K Ultra HD WebM (VP9)",
    "3840x2160 の 4K 映像を VP9 で出力します。外部エンコーダーで変換します。",
    RES_4K, FR_STD, VB_4K, AB_STD, SR_STD, CH_STEREO, ENC_WEBM_A, "vp9", 3840, 2160, -1, -1,
    48000, 192000, 2, "-1", "vp9")
add(VIDEO, ".mkv", "MKV VP9", "MKV", "MKV ビデオ (VP9)",
    "VP9 映像の Matroska。外部エンコーダーで変換します。",
    RES_GENERAL_4K, FR_STD, VB_FHD, AB_STD, SR_STD, CH_SURROUND, ENC_MKV_A, "vp9,libx264", -1, -1,
    -1, -1, 48000, 192000, 2, "-1", "vp9")
add(VIDEO, ".ogg", "OGV", "OGG", "OGG ビデオ (Theora/Vorbis)",
    "オープンソースの Ogg 形式。Firefox や VLC で再生できます。",
    RES_GENERAL, FR_STD, VB_SD + ",3000 kbps", AB_STD, SR_STD, CH_STEREO, "libvorbis",
    "libtheora", -1, -1, -1, -1, 44100, 128000, 2, "libvorbis", "libtheora")
add(VIDEO, ".asf", "ASF", "ASF", "ASF ビデオ (Windows Media)",
    "ストリーミング向けの Advanced Systems Format。",
    RES_GENERAL, FR_STD, VB_SD, AB_STD, SR_STD, CH_STEREO, "-1,wmav2", "-1,wmv2,msmpeg4", -1, -1,
    -1, -1, 44100, 128000, 2, "-1", "-1")
add(VIDEO, ".mpg", "MPEG-2", "MPG", "MPEG-2 ビデオ",
    "MPEG-2 プログラムストリーム。DVD オーサリングソフトや古いプレーヤー向けです。",
    RES_GENERAL, FR_STD, VB_DVD, AB_AC3, SR_STD, CH_SURROUND, "-1,ac3,mp2",
    "-1,mpeg2video,mpeg1video", -1, -1, -1, -1, 48000, 192000, 2, "-1", "-1")
add(VIDEO, ".mpg", "MPEG-1", "MPG", "MPEG-1 ビデオ",
    "どのパソコンでも再生できる MPEG-1 形式。",
    res((352, 240), (352, 288), (320, 240), (640, 480), keep=True), FR_STD, VB_SD, AB_STD, SR_STD,
    CH_STEREO, "-1,mp2", "mpeg1video", 352, 288, -1, 25000, 44100, 192000, 2, "-1", "mpeg1video")
add(VIDEO, ".ts", "TS", "TS", "MPEG-TS ビデオ (H.264)",
    "トランスポートストリーム形式。放送やメディアプレーヤー向けです。",
    RES_GENERAL, FR_STD, VB_FHD, AB_AC3 + ",128 kbps", SR_STD, CH_SURROUND, "-1,ac3,aac,mp2",
    "-1,libx264,mpeg2video", -1, -1, -1, -1, 48000, 192000, 2, "-1", "libx264")
add(VIDEO, ".dv", "DV", "DV", "DV ビデオ",
    "デジタルビデオカメラの DV 形式。編集ソフトで扱いやすい形式です。",
    res((720, 480), (720, 576)), FR_STD, VB_NONE, AB_STD, SR_48, CH_STEREO, "-1,pcm_s16le",
    "dvvideo", 720, 480, -1, 29970, 48000, -1, 2, "-1", "dvvideo")
add(VIDEO, ".avi", "DivX", "AVI", "DivX ビデオ (AVI)",
    "DivX 認証プレーヤー向けの MPEG-4 AVI。",
    RES_GENERAL, FR_STD, VB_SD + ",3000 kbps,4000 kbps", AB_MP3, SR_STD, CH_STEREO, ENC_AVI_A,
    "divx,libxvid,mpeg4", 720, 480, -1, -1, 44100, 128000, 2, "-1", "divx")
add(VIDEO, ".avi", "AVI HD", "AVI", "AVI HD ビデオ (H.264)",
    "H.264 映像の高画質 AVI。",
    RES_HD, FR_STD, VB_HD, AB_MP3, SR_STD, CH_STEREO, ENC_AVI_A, ENC_AVI_V, 1280, 720, -1, -1,
    44100, 192000, 2, "-1", "libx264")
add(VIDEO, ".mov", "MOV HD", "MOV", "MOV HD ビデオ (H.264)",
    "1920x1080 の QuickTime ムービー。Final Cut Pro や iMovie で編集できます。",
    RES_FHD, FR_STD, VB_FHD, AB_AAC, SR_STD, CH_STEREO, ENC_MOV_A, ENC_MOV_V, 1920, 1080, -1, -1,
    48000, 192000, 2, "-1", "libx264")
add(VIDEO, ".wmv", "WMV HD", "WMV", "WMV HD ビデオ",
    "1280x720 の Windows Media Video。",
    RES_HD, FR_STD, VB_HD, AB_STD, SR_STD, CH_STEREO, "-1,wmav2", "-1,wmv2", 1280, 720, -1, -1,
    44100, 192000, 2, "-1", "-1")
add(VIDEO, ".mkv", "MKV HD", "MKV", "MKV HD 1080p (H.264/AC3)",
    "フル HD の Matroska。5.1ch の AC3 音声に対応します。",
    RES_FHD, FR_STD, VB_FHD, AB_AC3, SR_STD, CH_SURROUND, ENC_MKV_A, ENC_MKV_V, 1920, 1080, -1, -1,
    48000, 384000, 6, "ac3", "libx264")

# ---------------------------------------------------------------- オーディオ
audio(AUDIO, ".mp3", "MP3", "MP3", "MP3 オーディオ",
      "最も一般的な音声形式。どのプレーヤーでも再生できます。",
      AB_MP3, SR_STD, CH_STEREO, "libmp3lame", 44100, 128000, 2, "libmp3lame")
audio(AUDIO, ".mp3", "MP3 HQ", "MP3", "MP3 オーディオ (高音質 320 kbps)",
      "320 kbps の高音質 MP3。",
      AB_MP3, SR_STD, CH_STEREO, "libmp3lame", 44100, 320000, 2, "libmp3lame")
audio(AUDIO, ".m4a", "M4A", "M4A", "M4A オーディオ (AAC)",
      "iTunes やスマートフォン向けの AAC 音声。",
      AB_AAC, SR_STD, CH_STEREO, "-1,aac,alac", 44100, 192000, 2, "-1")
audio(AUDIO, ".aac", "AAC", "AAC", "AAC オーディオ",
      "小さなサイズで高音質な AAC (ADTS) 形式。",
      AB_AAC, SR_STD, CH_SURROUND, "aac", 44100, 128000, 2, "aac")
audio(AUDIO, ".ac3", "AC3", "AC3", "AC3 オーディオ (ドルビーデジタル)",
      "5.1ch のドルビーデジタル音声。ホームシアター向けです。",
      AB_AC3, SR_STD, CH_SURROUND, "ac3", 48000, 448000, 6, "ac3")
audio(AUDIO, ".wav", "WAV", "WAV", "WAV オーディオ (非圧縮)",
      "非圧縮の PCM 音声。CD の作成や編集に向いています。",
      AB_LOSSLESS, SR_HI, CH_SURROUND, "-1,pcm_s16le", 44100, -1, 2, "-1")
audio(AUDIO, ".flac", "FLAC", "FLAC", "FLAC オーディオ (ロスレス)",
      "音質を損なわずに圧縮するロスレス形式。",
      AB_LOSSLESS, SR_HI, CH_SURROUND, "flac", 44100, -1, 2, "flac")
audio(AUDIO, ".wma", "WMA", "WMA", "WMA オーディオ",
      "Windows Media Audio 形式。",
      AB_STD, SR_STD, CH_STEREO, "wmav2", 44100, 128000, 2, "wmav2")
audio(AUDIO, ".ogg", "OGG", "OGG", "OGG オーディオ (Vorbis)",
      "オープンソースの Ogg Vorbis 音声。",
      AB_STD, SR_STD, CH_SURROUND, "libvorbis", 44100, 160000, 2, "libvorbis")
audio(AUDIO, ".m4r", "M4R", "M4R", "iPhone 着信音 (M4R)",
      "iPhone の着信音。最初の 40 秒を AAC で保存します。",
      AB_AAC, SR_STD, CH_STEREO, "aac", 44100, 128000, 2, "aac")
audio(AUDIO, ".mp3", "MP3 Mono", "MP3", "MP3 オーディオ (音声・ポッドキャスト)",
      "話し声向けのモノラル 64 kbps MP3。",
      AB_MP3, SR_STD, CH_STEREO, "libmp3lame", 22050, 64000, 1, "libmp3lame")

# ---------------------------------------------------------------- DVD/VCD
add(DVD, ".dvd", "DVD NTSC", "DVD", "DVD ビデオ NTSC",
    "日本や北米の DVD プレーヤー向け (720x480, 29.97 fps)。",
    res((720, 480)), FR_NTSC, VB_DVD, AB_DVD, SR_48, CH_DVD, "-1,ac3,mp2", "-1,mpeg2video", 720,
    480, 6000000, 29970, 48000, 192000, 2, "-1", "-1", norm=2)
add(DVD, ".dvd", "DVD PAL", "DVD", "DVD ビデオ PAL",
    "ヨーロッパの DVD プレーヤー向け (720x576, 25 fps)。",
    res((720, 576)), FR_PAL, VB_DVD, AB_DVD, SR_48, CH_DVD, "-1,ac3,mp2", "-1,mpeg2video", 720,
    576, 6000000, 25000, 48000, 192000, 2, "-1", "-1", norm=1)
add(DVD, ".vcd", "VCD NTSC", "VCD", "VCD ビデオ NTSC",
    "ビデオ CD (352x240, 1150 kbps)。",
    res((352, 240)), FR_NTSC, VB_VCD, AB_VCD, SR_44, "2 チャンネルステレオ", "-1,mp2", "-1,mpeg1video",
    352, 240, 1150000, 29970, 44100, 224000, 2, "-1", "-1", norm=2)
add(DVD, ".vcd", "VCD PAL", "VCD", "VCD ビデオ PAL",
    "ビデオ CD (352x288, 1150 kbps)。",
    res((352, 288)), FR_PAL, VB_VCD, AB_VCD, SR_44, "2 チャンネルステレオ", "-1,mp2", "-1,mpeg1video",
    352, 288, 1150000, 25000, 44100, 224000, 2, "-1", "-1", norm=1)
add(DVD, ".svcd", "SVCD NTSC", "SVCD", "SVCD ビデオ NTSC",
    "スーパービデオ CD (480x480)。",
    res((480, 480)), FR_NTSC, VB_SVCD, AB_VCD, SR_44, "2 チャンネルステレオ", "-1,mp2",
    "-1,mpeg2video", 480, 480, 2000000, 29970, 44100, 224000, 2, "-1", "-1", norm=2)
add(DVD, ".svcd", "SVCD PAL", "SVCD", "SVCD ビデオ PAL",
    "スーパービデオ CD (480x576)。",
    res((480, 576)), FR_PAL, VB_SVCD, AB_VCD, SR_44, "2 チャンネルステレオ", "-1,mp2",
    "-1,mpeg2video", 480, 576, 2000000, 25000, 44100, 224000, 2, "-1", "-1", norm=1)
add(DVD, ".vob", "VOB", "VOB", "VOB ビデオ (DVD)",
    "DVD の VIDEO_TS フォルダーで使われる VOB 形式。",
    res((720, 480), (720, 576)), "25 fps,29.97 fps", VB_DVD, AB_DVD, SR_48, CH_DVD, "-1,ac3,mp2",
    "-1,mpeg2video", 720, 480, 6000000, 29970, 48000, 192000, 2, "-1", "-1")
add(DVD, ".mpg", "DVD MPEG-2", "MPG", "DVD 互換 MPEG-2 (NTSC)",
    "DVD オーサリングソフトに読み込める MPEG-2 (720x480)。",
    res((720, 480), (704, 480), (352, 480)), FR_NTSC, VB_DVD, AB_DVD, SR_48, CH_DVD, "ac3,mp2",
    "mpeg2video", 720, 480, 6000000, 29970, 48000, 192000, 2, "ac3", "mpeg2video", norm=2)
add(DVD, ".mpg", "DVD MPEG-2", "MPG", "DVD 互換 MPEG-2 (PAL)",
    "DVD オーサリングソフトに読み込める MPEG-2 (720x576)。",
    res((720, 576), (704, 576), (352, 576)), FR_PAL, VB_DVD, AB_DVD, SR_48, CH_DVD, "ac3,mp2",
    "mpeg2video", 720, 576, 6000000, 25000, 48000, 192000, 2, "ac3", "mpeg2video", norm=1)
add(DVD, ".dv", "DV NTSC", "DV", "DV ビデオ NTSC",
    "DV テープや編集ソフト向け (720x480)。",
    res((720, 480)), FR_NTSC, VB_NONE, AB_LOSSLESS, SR_48, "2 チャンネルステレオ", "-1,pcm_s16le",
    "dvvideo", 720, 480, -1, 29970, 48000, -1, 2, "-1", "dvvideo", norm=2)
add(DVD, ".dv", "DV PAL", "DV", "DV ビデオ PAL",
    "DV テープや編集ソフト向け (720x576)。",
    res((720, 576)), FR_PAL, VB_NONE, AB_LOSSLESS, SR_48, "2 チャンネルステレオ", "-1,pcm_s16le",
    "dvvideo", 720, 576, -1, 25000, 48000, -1, 2, "-1", "dvvideo", norm=1)

# ---------------------------------------------------------------- ウェブサイト
mp4(WEB, "YouTube", "YOUTUBE", "YouTube HD 720p",
    "YouTube へのアップロードに適した 720p MP4。", 1280, 720, resolution=RES_HD,
    sample_rate=48000, audio_bitrate=192000)
mp4(WEB, "YouTube", "YOUTUBE", "YouTube フル HD 1080p",
    "YouTube へのアップロードに適した 1080p MP4。", 1920, 1080, resolution=RES_FHD,
    sample_rate=48000, audio_bitrate=192000)
mp4(WEB, "YouTube 4K", "YOUTUBE", "YouTube 4K (2160p)",
    "YouTube 4K 用の 3840x2160 MP4。外部エンコーダーで変換します。", 3840, 2160,
    resolution=RES_4K, video_rates=VB_4K, sample_rate=48000, audio_bitrate=256000,
    video_enc="libx264", video_list="libx264,h265")
mp4(WEB, "Vimeo", "VIMEO", "Vimeo HD 1080p",
    "Vimeo に推奨される H.264/AAC の 1080p。", 1920, 1080, resolution=RES_FHD,
    sample_rate=48000, audio_bitrate=320000, audio_rates=AB_STD)
mp4(WEB, "Facebook", "FACEBOOK", "Facebook ビデオ",
    "Facebook の投稿に適した 720p MP4。", 1280, 720, resolution=RES_HD,
    frame_rates=FR_FILM, audio_bitrate=128000)
mp4(WEB, "X", "TWITTER", "X (Twitter) ビデオ",
    "X (旧 Twitter) にアップロードできる 1280x720 MP4 (最大 140 秒)。", 1280, 720,
    resolution=res((1280, 720), (720, 720), (720, 1280), (640, 360)), frame_rates=FR_FILM)
mp4(WEB, "Instagram", "INSTAGRAM", "Instagram フィード (縦 4:5)",
    "Instagram のフィード投稿向け 1080x1350 MP4。", 1080, 1350,
    resolution=res((1080, 1350), (1080, 1080), (1080, 1920)), video_rates=VB_FHD,
    frame_rates=FR_FILM)
mp4(WEB, "Reels", "INSTAGRAM", "Instagram リール (縦 9:16)",
    "Instagram リール向け 1080x1920 の縦型動画。", 1080, 1920,
    resolution=res((1080, 1920), (720, 1280)), video_rates=VB_FHD, frame_rates=FR_FILM)
mp4(WEB, "TikTok", "TIKTOK", "TikTok (縦 9:16)",
    "TikTok 向け 1080x1920 の縦型 MP4。", 1080, 1920,
    resolution=res((1080, 1920), (720, 1280)), video_rates=VB_FHD, frame_rates=FR_FILM)
add(WEB, ".flv", "FLV", "FLV", "FLV ビデオ (Flash)",
    "Flash Video 形式。古いウェブサイトの動画プレーヤー向けです。",
    res((320, 240), (480, 360), (640, 360), (640, 480), keep=True), FR_MOBILE, VB_SD, AB_MP3,
    SR_FLV, CH_STEREO, "-1,libmp3lame,aac", "-1,flv,libx264", 640, 360, -1, -1, 44100, 128000, 2,
    "-1", "-1")
add(WEB, ".f4v", "F4V", "F4V", "F4V ビデオ (Flash H.264)",
    "H.264/AAC の Flash ビデオ。",
    res((640, 360), (854, 480), (1280, 720), keep=True), FR_MOBILE, VB_HD, AB_AAC, SR_FLV,
    CH_STEREO, "-1,aac", "-1,libx264", 854, 480, -1, -1, 44100, 128000, 2, "-1", "libx264")
add(WEB, ".swf", "SWF", "SWF", "SWF ビデオ (Flash)",
    "ウェブページに埋め込む Flash ムービー。",
    res((320, 240), (480, 360), (640, 480), keep=True), FR_LOW, VB_SD, AB_MP3, SR_FLV, CH_STEREO,
    "-1,libmp3lame", "-1,flv", 480, 360, -1, 15000, 22050, 64000, 2, "-1", "-1")
add(WEB, ".webm", "HTML5", "WEBM", "HTML5 ウェブ動画 (WebM)",
    "ホームページの video タグで再生できる WebM。",
    RES_HD, FR_STD, VB_HD, AB_STD, SR_STD, CH_STEREO, ENC_WEBM_A, ENC_WEBM_V, 1280, 720, -1, -1,
    44100, 128000, 2, "-1", "-1")
mp4(WEB, "Dailymotion", "MP4", "ニコニコ動画 / Dailymotion (720p)",
    "動画共有サイト向けの 1280x720 MP4。", 1280, 720, resolution=RES_HD)

# ---------------------------------------------------------------- Apple
mp4(APPLE, "iPhone", "IPHONE", "iPhone 15 / 14 / 13",
    "最近の iPhone 向けフル HD (1920x1080) H.264 動画。", 1920, 1080,
    resolution=res((1920, 1080), (1280, 720), (960, 540)), sample_rate=48000, audio_bitrate=160000,
    video_enc="libx264", video_list="-1,libx264,h265")
mp4(APPLE, "iPhone HEVC", "IPHONE", "iPhone HEVC (H.265)",
    "iPhone 8 以降で再生できる H.265 の高圧縮動画。外部エンコーダーで変換します。",
    1920, 1080, resolution=res((1920, 1080), (1280, 720), (3840, 2160)), sample_rate=48000,
    audio_bitrate=160000, video_enc="h265", video_list=ENC_HEVC_V)
mp4(APPLE, "iPhone SE", "IPHONE", "iPhone SE / 8",
    "4.7 インチの iPhone 向け 1280x720 動画。", 1280, 720,
    resolution=res((1280, 720), (1334, 750), (960, 540)), video_enc="libx264")
mp4(APPLE, "iPhone", "IPHONE", "iPhone 4 / 4S",
    "古い iPhone 向け 960x640 動画。", 960, 640, resolution=res((960, 640), (640, 480), (480, 320)),
    video_rates=VB_SD, frame_rates=FR_MOBILE, video_enc="libx264")
mp4(APPLE, "iPad", "IPAD", "iPad Pro / iPad Air",
    "iPad 向けフル HD 動画。", 1920, 1080, resolution=res((1920, 1080), (2048, 1536), (1280, 720)),
    ext=".m4v", sample_rate=48000, audio_bitrate=160000, video_enc="libx264",
    video_list="-1,libx264,mpeg4")
mp4(APPLE, "iPad mini", "IPAD", "iPad mini",
    "iPad mini 向け 1280x720 動画。", 1280, 720,
    resolution=res((1280, 720), (1024, 768), (1920, 1080)), ext=".m4v", video_enc="libx264",
    video_list="-1,libx264,mpeg4")
add(APPLE, ".ipod", "iPod", "IPOD", "iPod classic / nano",
    "iPod のビデオ再生用 320x240 MPEG-4。",
    res((320, 240)), items(AUTO, ["15", "23.976", "29.97"], " fps"), VB_SD, AB_AAC, SR_STD, CH_STEREO, "-1,aac",
    "mpeg4", 320, 240, 768000, -1, 44100, 128000, 2, "-1", "mpeg4")
mp4(APPLE, "iPod touch", "IPOD", "iPod touch",
    "iPod touch 向け 1136x640 動画。", 1136, 640,
    resolution=res((1136, 640), (960, 640), (640, 480)), ext=".m4v", video_rates=VB_HD,
    video_enc="libx264", video_list="-1,libx264,mpeg4")
mp4(APPLE, "Apple TV 4K", "APPLETV", "Apple TV 4K (HEVC)",
    "Apple TV 4K 向け 3840x2160 H.265。外部エンコーダーで変換します。", 3840, 2160,
    resolution=RES_4K, video_rates=VB_4K, sample_rate=48000, audio_bitrate=384000,
    audio_rates=AB_AC3, chans=6, audio_enc="ac3", video_enc="h265", video_list=ENC_HEVC_V)
mp4(APPLE, "Apple TV", "APPLETV", "Apple TV HD",
    "Apple TV 向け 1080p 動画 (5.1ch 対応)。", 1920, 1080, resolution=RES_FHD, ext=".m4v",
    sample_rate=48000, audio_bitrate=384000, audio_rates=AB_AC3, chans=6, audio_enc="ac3",
    video_list="-1,libx264,mpeg4")
add(APPLE, ".mov", "iMovie", "MOV", "iMovie / Final Cut Pro",
    "Mac の編集ソフトに読み込める QuickTime ムービー。",
    RES_FHD, FR_STD, VB_FHD, AB_AAC, SR_STD, CH_STEREO, ENC_MOV_A, ENC_MOV_V, -1, -1, -1, -1,
    48000, 256000, 2, "-1", "libx264")
audio(APPLE, ".m4r", "Ringtone", "M4R", "iPhone 着信音",
      "iPhone 用の着信音 (最初の 40 秒)。",
      AB_AAC, SR_STD, CH_STEREO, "aac", 44100, 128000, 2, "aac")
audio(APPLE, ".m4a", "iTunes", "M4A", "iTunes / Apple Music (AAC)",
      "iTunes に取り込める 256 kbps の AAC。",
      AB_AAC, SR_STD, CH_STEREO, "-1,aac,alac", 44100, 256000, 2, "-1")

# ---------------------------------------------------------------- Samsung
mp4(SAMSUNG, "Galaxy S", "GALAXY", "Galaxy S24 / S23",
    "Galaxy S シリーズ向けフル HD 動画。", 1920, 1080,
    resolution=res((1920, 1080), (2340, 1080), (1280, 720), (3840, 2160)), sample_rate=48000,
    audio_bitrate=192000, video_enc="libx264")
mp4(SAMSUNG, "Galaxy HEVC", "GALAXY", "Galaxy S シリーズ (HEVC)",
    "Galaxy S8 以降で再生できる H.265 動画。外部エンコーダーで変換します。", 1920, 1080,
    resolution=res((1920, 1080), (3840, 2160), (1280, 720)), sample_rate=48000,
    audio_bitrate=192000, video_enc="h265", video_list=ENC_HEVC_V)
mp4(SAMSUNG, "Galaxy Note", "GALAXY", "Galaxy Note / Galaxy Z",
    "大画面の Galaxy 向けフル HD 動画。", 1920, 1080,
    resolution=res((1920, 1080), (1280, 720)), sample_rate=48000, video_enc="libx264")
mp4(SAMSUNG, "Galaxy A", "GALAXY", "Galaxy A シリーズ",
    "Galaxy A シリーズ向け 1280x720 動画。", 1280, 720,
    resolution=res((1280, 720), (1920, 1080), (854, 480)), video_enc="libx264")
mp4(SAMSUNG, "Galaxy Tab", "GALAXYTAB", "Galaxy Tab S9 / Tab A",
    "Galaxy タブレット向け 1920x1080 動画。", 1920, 1080,
    resolution=res((1920, 1080), (1920, 1200), (1280, 800)), sample_rate=48000,
    video_enc="libx264")
add(SAMSUNG, ".mkv", "Samsung TV", "TV", "Samsung スマートテレビ",
    "Samsung のスマートテレビで USB 再生できるフル HD MKV。",
    RES_FHD + ",3840*2160", FR_STD, VB_FHD, AB_AC3, SR_STD, CH_SURROUND, ENC_MKV_A, ENC_MKV_V,
    1920, 1080, -1, -1, 48000, 384000, 6, "ac3", "libx264")
three_gp(SAMSUNG, "Samsung 3GP", "3GP", "Samsung 携帯電話 (3GP)",
         "古い Samsung 携帯電話向け 176x144 3GP。", 176, 144)

# ---------------------------------------------------------------- HTC
mp4(HTC, "HTC U", "HTC", "HTC U23 Pro / U12+",
    "HTC U シリーズ向けフル HD 動画。", 1920, 1080, resolution=res((1920, 1080), (1280, 720)),
    sample_rate=48000, video_enc="libx264")
mp4(HTC, "HTC Desire", "HTC", "HTC Desire 22 Pro / 21 Pro",
    "HTC Desire シリーズ向け 1280x720 動画。", 1280, 720,
    resolution=res((1280, 720), (1600, 720), (854, 480)), video_enc="libx264")
mp4(HTC, "HTC One", "HTC", "HTC One (M8 / M9)",
    "HTC One 向け 1920x1080 動画。", 1920, 1080, resolution=res((1920, 1080), (1280, 720)),
    video_enc="libx264")
mp4(HTC, "Desire HD", "HTC", "HTC Desire HD / Sensation",
    "800x480 画面の HTC 向け動画。", 800, 480, resolution=res((800, 480), (640, 360), (480, 320)),
    video_rates=VB_SD, frame_rates=FR_MOBILE, video_enc="libx264")
mp4(HTC, "Wildfire", "HTC", "HTC Wildfire",
    "小さな画面の HTC 向け 480x320 動画。", 480, 320, resolution=res((480, 320), (320, 240)),
    video_rates=VB_SD, frame_rates=FR_MOBILE, video_enc="mpeg4",
    video_list="-1,mpeg4,libx264")
three_gp(HTC, "HTC 3GP", "3GP", "HTC 携帯電話 (3GP)",
         "古い HTC 携帯電話向け 3GP。", 320, 240)

# ---------------------------------------------------------------- Blackberry
mp4(BLACKBERRY, "KEY2", "BLACKBERRY", "BlackBerry KEY2 / KEYone",
    "BlackBerry KEY シリーズ向け 1280x720 動画。", 1280, 720,
    resolution=res((1280, 720), (1620, 1080), (854, 480)), video_enc="libx264")
mp4(BLACKBERRY, "Passport", "BLACKBERRY", "BlackBerry Passport",
    "正方形画面の Passport 向け動画。", 1440, 1440,
    resolution=res((1440, 1440), (1280, 720), (720, 720)), video_rates=VB_FHD,
    video_enc="libx264")
mp4(BLACKBERRY, "Z10", "BLACKBERRY", "BlackBerry Z10 / Z30",
    "BlackBerry 10 端末向け 1280x720 動画。", 1280, 720, resolution=res((1280, 720), (1280, 768)),
    video_enc="libx264")
mp4(BLACKBERRY, "PlayBook", "BLACKBERRY", "BlackBerry PlayBook",
    "PlayBook タブレット向け 1024x600 動画。", 1024, 600,
    resolution=res((1024, 600), (1280, 720), (854, 480)), video_enc="libx264")
mp4(BLACKBERRY, "Torch", "BLACKBERRY", "BlackBerry Torch / Bold",
    "BlackBerry OS 7 端末向け 640x480 動画。", 640, 480,
    resolution=res((640, 480), (480, 360), (480, 320)), video_rates=VB_SD, frame_rates=FR_MOBILE,
    video_enc="mpeg4", video_list="-1,mpeg4,libx264")
three_gp(BLACKBERRY, "Curve 3GP", "3GP", "BlackBerry Curve (3GP)",
         "BlackBerry Curve 向け 320x240 3GP。", 320, 240)

# ---------------------------------------------------------------- Nokia
mp4(NOKIA, "Nokia X", "NOKIA", "Nokia X30 / G60",
    "Nokia の Android 端末向けフル HD 動画。", 1920, 1080, resolution=res((1920, 1080), (1280, 720)),
    sample_rate=48000, video_enc="libx264")
mp4(NOKIA, "Nokia G", "NOKIA", "Nokia G22 / C32",
    "Nokia エントリー端末向け 1280x720 動画。", 1280, 720,
    resolution=res((1280, 720), (1600, 720), (854, 480)), video_enc="libx264")
mp4(NOKIA, "Lumia", "LUMIA", "Nokia Lumia 920 / 1020",
    "Windows Phone の Lumia 向け 1280x720 MP4。", 1280, 720,
    resolution=res((1280, 720), (800, 480)), video_enc="libx264")
add(NOKIA, ".wmv", "Lumia WMV", "LUMIA", "Nokia Lumia (WMV)",
    "Lumia の Windows Media 再生向け 800x480 WMV。",
    res((800, 480), (640, 360)), FR_MOBILE, VB_SD, AB_STD, SR_STD, CH_STEREO, "-1,wmav2", "wmv2",
    800, 480, -1, -1, 44100, 128000, 2, "-1", "wmv2")
mp4(NOKIA, "Nokia N8", "NOKIA", "Nokia N8 / E7 (Symbian)",
    "Symbian 端末向け 640x360 動画。", 640, 360, resolution=res((640, 360), (320, 240)),
    video_rates=VB_SD, frame_rates=FR_MOBILE, video_enc="mpeg4", video_list="-1,mpeg4,libx264")
three_gp(NOKIA, "Nokia 3GP", "3GP", "Nokia 携帯電話 (3GP)",
         "Nokia の携帯電話向け 176x144 3GP。", 176, 144)
three_gp(NOKIA, "Nokia 3GP", "3GP", "Nokia 5310 / 6300 (3GP 320x240)",
         "QVGA 画面の Nokia 携帯電話向け 3GP。", 320, 240)

# ---------------------------------------------------------------- Sony
add(SONY, ".psp", "PSP", "PSP", "PSP (PlayStation Portable)",
    "PSP のビデオ再生用 MPEG-4 (320x240)。",
    res((320, 240)), items(AUTO, ["29.97"], " fps"), VB_SD, AB_AAC, "24000 Hz", CH_STEREO, "-1,aac", "mpeg4",
    320, 240, 768000, -1, 24000, 128000, 2, "-1", "mpeg4")
mp4(SONY, "PS Vita", "PSVITA", "PlayStation Vita",
    "PS Vita 向け 960x544 H.264。", 960, 544, resolution=res((960, 544), (720, 408), (480, 272)),
    video_rates=VB_SD, frame_rates=FR_FILM, video_enc="libx264")
mp4(SONY, "PS4", "PS4", "PlayStation 4",
    "PS4 のメディアプレーヤー向けフル HD 動画。", 1920, 1080, resolution=RES_FHD,
    sample_rate=48000, audio_bitrate=192000, video_enc="libx264")
mp4(SONY, "PS5", "PS5", "PlayStation 5 (4K)",
    "PS5 のメディアギャラリー向け 3840x2160 H.265。外部エンコーダーで変換します。", 3840, 2160,
    resolution=RES_4K, video_rates=VB_4K, sample_rate=48000, audio_bitrate=256000,
    video_enc="h265", video_list=ENC_HEVC_V)
mp4(SONY, "Xperia", "XPERIA", "Xperia 1 V / 5 V",
    "Xperia 向けフル HD 動画。", 1920, 1080, resolution=res((1920, 1080), (3840, 2160), (1280, 720)),
    sample_rate=48000, audio_bitrate=192000, video_enc="libx264")
mp4(SONY, "Xperia 10", "XPERIA", "Xperia 10 V / Ace",
    "Xperia ミドルレンジ向け 1280x720 動画。", 1280, 720,
    resolution=res((1280, 720), (1920, 1080), (854, 480)), video_enc="libx264")
mp4(SONY, "Walkman", "XPERIA", "ウォークマン (NW-A シリーズ)",
    "ウォークマン向け 800x480 動画。", 800, 480, resolution=res((800, 480), (320, 240)),
    video_rates=VB_SD, frame_rates=FR_FILM, video_enc="libx264")
add(SONY, ".mkv", "BRAVIA", "TV", "ソニー ブラビア",
    "ブラビアで USB 再生できるフル HD MKV。",
    RES_FHD + ",3840*2160", FR_STD, VB_FHD, AB_AC3, SR_STD, CH_SURROUND, ENC_MKV_A, ENC_MKV_V,
    1920, 1080, -1, -1, 48000, 384000, 6, "ac3", "libx264")

# ---------------------------------------------------------------- TV
add(TV, ".ts", "HDTV 1080", "HDTV", "HDTV 1080i/p (MPEG-TS)",
    "テレビやレコーダー向けの 1920x1080 トランスポートストリーム。",
    RES_FHD, FR_STD, VB_FHD, AB_AC3, SR_STD, CH_SURROUND, "-1,ac3,aac,mp2",
    "-1,libx264,mpeg2video", 1920, 1080, -1, -1, 48000, 384000, 2, "ac3", "libx264")
add(TV, ".ts", "HDTV 720", "HDTV", "HDTV 720p (MPEG-TS)",
    "テレビ向けの 1280x720 トランスポートストリーム。",
    RES_HD, FR_STD, VB_HD, AB_AC3, SR_STD, CH_SURROUND, "-1,ac3,aac,mp2",
    "-1,libx264,mpeg2video", 1280, 720, -1, -1, 48000, 384000, 2, "ac3", "libx264")
add(TV, ".trp", "TRP", "TRP", "HDTV トランスポートストリーム (TRP)",
    "HD レコーダーの TRP 形式 (MPEG-2 1920x1080)。",
    RES_FHD, FR_STD, VB_FHD, AB_AC3, SR_STD, CH_SURROUND, "-1,ac3,mp2", "-1,mpeg2video,libx264",
    1920, 1080, -1, -1, 48000, 384000, 2, "ac3", "mpeg2video")
add(TV, ".ts", "SDTV", "TS", "SDTV (MPEG-2 TS)",
    "標準画質テレビ向けの MPEG-2 トランスポートストリーム。",
    res((720, 480), (720, 576), keep=True), FR_STD, VB_DVD, AB_AC3, SR_48, CH_SURROUND,
    "-1,ac3,mp2", "-1,mpeg2video", 720, 480, -1, -1, 48000, 192000, 2, "-1", "mpeg2video")
mp4(TV, "4K TV", "UHDTV", "4K UHD テレビ (HEVC)",
    "4K テレビ向け 3840x2160 H.265。外部エンコーダーで変換します。", 3840, 2160,
    resolution=RES_4K, video_rates=VB_4K, sample_rate=48000, audio_bitrate=384000,
    audio_rates=AB_AC3, chans=6, audio_enc="ac3", video_enc="h265", video_list=ENC_HEVC_V)
add(TV, ".mkv", "Smart TV", "TV", "スマートテレビ (MKV)",
    "LG・パナソニック・シャープなどのスマートテレビ向けフル HD MKV。",
    RES_FHD, FR_STD, VB_FHD, AB_AC3, SR_STD, CH_SURROUND, ENC_MKV_A, ENC_MKV_V, 1920, 1080, -1,
    -1, 48000, 384000, 6, "ac3", "libx264")
mp4(TV, "Android TV", "TV", "Android TV / Google TV",
    "Android TV 向けフル HD MP4。", 1920, 1080, resolution=RES_FHD + ",3840*2160",
    sample_rate=48000, audio_bitrate=192000)
mp4(TV, "Chromecast", "TV", "Chromecast",
    "Chromecast でキャストできる 1080p MP4。", 1920, 1080, resolution=RES_FHD,
    sample_rate=48000, audio_bitrate=192000, video_enc="libx264")
mp4(TV, "Fire TV", "TV", "Fire TV Stick",
    "Amazon Fire TV 向け 1080p MP4。", 1920, 1080, resolution=RES_FHD + ",3840*2160",
    sample_rate=48000, audio_bitrate=192000, video_enc="libx264")

# ---------------------------------------------------------------- その他
mp4(OTHER, "Android", "ANDROID", "Android スマートフォン",
    "ほとんどの Android スマートフォンで再生できる 1280x720 MP4。", 1280, 720,
    resolution=res((1280, 720), (1920, 1080), (854, 480), (640, 360)), video_enc="libx264")
mp4(OTHER, "Android Tab", "ANDROID", "Android タブレット",
    "Android タブレット向け 1920x1080 MP4。", 1920, 1080,
    resolution=res((1920, 1080), (1920, 1200), (1280, 800)), video_enc="libx264")
mp4(OTHER, "Pixel", "PIXEL", "Google Pixel 8 / 7",
    "Pixel 向けフル HD 動画。", 1920, 1080, resolution=res((1920, 1080), (3840, 2160), (1280, 720)),
    sample_rate=48000, audio_bitrate=192000, video_enc="libx264")
mp4(OTHER, "Xbox", "XBOX", "Xbox Series X|S / One",
    "Xbox のメディアプレーヤー向けフル HD MP4。", 1920, 1080, resolution=RES_FHD,
    sample_rate=48000, audio_bitrate=384000, audio_rates=AB_AC3, chans=6, audio_enc="ac3")
add(OTHER, ".wmv", "Xbox 360", "XBOX", "Xbox 360 (WMV)",
    "Xbox 360 で再生できる 1280x720 WMV。",
    RES_HD, FR_STD, VB_HD, AB_STD, SR_STD, CH_STEREO, "-1,wmav2", "wmv2", 1280, 720, -1, -1,
    44100, 192000, 2, "-1", "wmv2")
mp4(OTHER, "Switch", "SWITCH", "Nintendo Switch",
    "Nintendo Switch の画面 (1280x720) 向け MP4。", 1280, 720,
    resolution=res((1280, 720), (1920, 1080)), frame_rates=FR_FILM, video_enc="libx264")
mp4(OTHER, "Kindle Fire", "KINDLE", "Amazon Fire HD / Kindle Fire",
    "Fire タブレット向け 1280x800 MP4。", 1280, 800,
    resolution=res((1280, 800), (1920, 1200), (1024, 600)), video_enc="libx264")
three_gp(OTHER, "3G2", "3G2", "3G2 携帯電話 (CDMA)",
         "CDMA 方式の携帯電話向け 3G2。", 176, 144, ext=".3g2")
three_gp(OTHER, "3GP", "3GP", "3GP 携帯電話",
         "ガラケー (3G 携帯電話) 向けの 3GP。", 320, 240)
add(OTHER, ".rm", "RM", "RM", "RealMedia ビデオ (RV20)",
    "RealPlayer で再生できる RealMedia 形式。",
    res((320, 240), (352, 288), (640, 480), keep=True), FR_MOBILE, VB_SD, AB_STD, SR_STD,
    CH_STEREO, "-1,ac3", "rv20", 320, 240, -1, -1, 44100, 64000, 2, "-1", "rv20")
add(OTHER, ".rm10", "RM10", "RM", "RealMedia ビデオ (RV10)",
    "古い RealPlayer 向けの RealVideo 1.0。",
    res((320, 240), (352, 288), keep=True), FR_LOW, VB_LOW, AB_STD, SR_AC3, CH_STEREO, "-1,ac3",
    "rv10", 320, 240, -1, 15000, 44100, 64000, 2, "-1", "rv10")
add(OTHER, ".avi", "Car DVD", "AVI", "カーナビ / ポータブル DVD (AVI)",
    "カーナビやポータブル DVD プレーヤー向けの Xvid AVI。",
    res((720, 480), (640, 480), (480, 272)), FR_FILM, VB_SD, AB_MP3, SR_STD, CH_STEREO,
    ENC_AVI_A, ENC_AVI_V, 720, 480, 1500000, -1, 44100, 128000, 2, "libmp3lame", "libxvid")


# Containers whose automatic audio is AC-3, and the sample rates AC-3 takes: an AC-3
# profile offers no other rate.
AC3_BY_DEFAULT = {".ac3", ".mkv", ".rm", ".rm10"}
AC3_RATES = {"32000 Hz", "44100 Hz", "48000 Hz"}


def offered_sample_rates(p):
    if p.audio_enc != "ac3" and not (p.audio_enc == "-1" and p.ext in AC3_BY_DEFAULT):
        return p.sample_rates
    return ",".join(e for e in p.sample_rates.split(",") if e == AUTO or e in AC3_RATES)


def product(pid, p):
    lines = [
        f'  <Profile ID="{pid}" Format="{p.ext}" FourCC="{p.label}" Icon="{p.icon}" '
        f'categoryid="{p.cat}">',
        f"    <Name>{p.name}</Name>",
        f"    <Group>{GROUP[p.cat]}</Group>",
        f"    <Description>{p.desc}</Description>",
        f"    <Resolution>{p.resolution}</Resolution>",
        f"    <FrameRate>{p.frame_rates}</FrameRate>",
        f"    <VideoBitrate>{p.video_rates}</VideoBitrate>",
        f"    <AudioBitrate>{p.audio_rates}</AudioBitrate>",
        f"    <SampleRate>{offered_sample_rates(p)}</SampleRate>",
        f"    <Channel>{p.channels}</Channel>",
        f"    <AudioEnclist>{p.audio_list}</AudioEnclist>",
        f"    <VideoEnclist>{p.video_list}</VideoEnclist>" if p.video_list
        else "    <VideoEnclist/>",
        "    <Defaults>",
        f"      <Width>{p.width}</Width>",
        f"      <Size>{'source' if p.width < 0 else 'audio' if p.width == 0 else 'fixed'}</Size>",
        f"      <Height>{p.height}</Height>",
        f"      <Video_Bitrate>{p.video_bitrate}</Video_Bitrate>",
        f"      <Frame_Rate>{p.fps if p.fps > 0 else -1000}</Frame_Rate>",
        f"      <Sample_Rate>{p.sample_rate}</Sample_Rate>",
        f"      <Audio_Bitrate>{p.audio_bitrate}</Audio_Bitrate>",
        f"      <Channels>{p.chans}</Channels>",
        "      <Interpolation>4</Interpolation>",
        "      <ResizeStyle>0</ResizeStyle>",
        "      <Zoom>0</Zoom>",
        f"      <AudioEncoder>{p.audio_enc}</AudioEncoder>",
        f"      <VideoEncoder>{p.video_enc}</VideoEncoder>" if p.video_enc is not None
        else "      <VideoEncoder/>",
    ]
    if p.width != 0:  # audio profiles have no norm
        lines.append(f"      <Norm>{p.norm}</Norm>")
        lines.append("      <Formate>0</Formate>")
    lines += ["    </Defaults>", "  </Profile>"]
    for line in lines[1:]:
        assert line.count("<") in (1, 2) and '"' not in line, line
    return lines


def main():
    import sys
    out = ['<Product version="1">']
    for i, p in enumerate(PRODUCTS):
        out += product(i + 1, p)
    out.append("</Product>")
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    # An argument writes elsewhere (the test compares that with the delivered file).
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data", "format.dat")
    with open(target, "w", encoding="utf-8-sig", newline="\n") as f:
        f.write("\n".join(out) + "\n")
    counts = {}
    for p in PRODUCTS:
        counts[GROUP[p.cat]] = counts.get(GROUP[p.cat], 0) + 1
    print(len(PRODUCTS), "profiles", counts)
    default = sorted(range(len(PRODUCTS)), key=lambda i: PRODUCTS[i].cat)[5]
    print("profile 5:", PRODUCTS[default].name)


main()
