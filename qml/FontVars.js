.pragma library

// Font families and the glyphs of the icon font (font/fontello/font/vkfont.ttf).
// Every glyph constant is one character of "vkfont"; scripts/make-vkfont puts each glyph at
// the code point named here.

var FontRoboto = "Roboto"
// The Chinese interface needs a CJK text font; Debian's WenQuanYi Micro Hei is small and free.
var FontChina = "WenQuanYi Micro Hei"
var FontIcon = "vkfont"
var PixelSize_Addition = 4

var About_email = "\ue807"
var About_home = "\ue806"
var Browser = "\ue818"
var Close = "\ue80d"
var Cloud_Download = "\ue857"
var Cloud_Sending = "\ue856"
var Connect = "\ue80c"
var Contributor = "\ue827"
var Convert2RichText = "\ue825"
var Copy = "\ue80e"
var Done = "\ue80a"
var Download = "\ue809"
var Dribble = "\uf17d"
var Email = "\ue80f"
var Eye = "\ue80b"
var Folder_open = "\ue816"
var Heart = "\ue812"
var Heart_solid = "\ue811"
var I18n = "\ue805"
var Image = "\ue821"
var Keyboard = "\ue81b"
var Menu = "\ue820"
var OS_Mac = "\uf179"
var OS_Win = "\uf17a"
var P_Char = "\ue822"
var Pinned = "\ue803"
var PlainText = "\ue817"
var Refresh = "\ue813"
var Restart = "\ue800"
var Rotate = "\ue801"
var Sad_face = "\ue808"
var Search = "\ue802"
var Twitter = "\uf099"
var Unpin = "\ue804"
var View_2_pin = "\ue824"
var Weibo = "\uf18a"

var quickpaste_1 = "\ue81a"
var quickpaste_2 = "\ue815"
var quickpaste_3 = "\ue814"
var quickpaste_4 = "\ue81c"
var quickpaste_5 = "\ue819"
var quickpaste_6 = "\ue823"
var quickpaste_7 = "\ue81e"
var quickpaste_8 = "\ue81d"
var quickpaste_9 = "\ue81f"

var quickpasteCodes = [quickpaste_1, quickpaste_2, quickpaste_3, quickpaste_4, quickpaste_5,
                       quickpaste_6, quickpaste_7, quickpaste_8, quickpaste_9]

// The digit glyph of the quick-paste row at `index` (0 .. 8); rows past the ninth have none.
function getFontCode(index) {
    if (!Number.isInteger(index) || index < 0 || index >= quickpasteCodes.length)
        return ""
    return quickpasteCodes[index]
}

// The glyph of a peer's operating system as the peer names it; "" when there is none.
function getOSIcon(name) {
    if (name === "osx")
        return OS_Mac
    if (name === "windows")
        return OS_Win
    return ""
}
