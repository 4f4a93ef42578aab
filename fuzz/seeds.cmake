# Fills the fuzz targets' seed folders: <BINARY>/fuzz/seeds/<name> holds the
# target's checked-in seeds (fuzz/seeds/<name>: inputs made of several files
# or of a target's own framing) and the files of our data listed below, so
# every target starts from inputs its reader accepts. Paths starting "data/"
# are in the source tree, the rest are built into the build folder. Run as
#   cmake -DSOURCE=<source> -DBINARY=<build> -DNAMES=<a,b,...> -DPACK=<q71pack>
#         -DARCHIVE=<q71archive> -P seeds.cmake
set(seed_files
  aid data/q71data/aid4.dat
  airbasedat data/base/airbase.dat
  bettytimeouts data/q71data/bbtimout.cfg
  baseman data/q71data/baseman.txt
  borders data/q71data/borders.txt
  callsign data/q71data/callsign.txt
  colldata data/base/lev/coll.dat
  coltab coltab.dat
  fadetab dat/q71day.fad
  feconfig data/q71data/q71gui.vdx
  ffkbt data/base/ffkbt.ifr
  fontimage fonts/newhud/7.fnt
  fontimage fonts/hudfont/8.fnt
  gamecfg data/game.cfg
  gbfmtn data/q71data/gbfmtn.txt
  gbvtypes data/q71data/gbvtypes.txt
  wptasks data/q71data/wptasks.txt
  wepdesc data/base/briefing/wepsid.txt
  wepdesc data/base/briefing/wepjdam.txt
  hudcomp data/huddle/q71hud.hud
  icondesc q71data/icondesc.txt
  vfont q71data/fontdesc.txt
  init3d data/3/q71init.txt
  levcols data/base/lev/red1000.txt
  maptargets data/base/lev/campaign.trg
  levcols data/base/lev/redmoon.txt
  instman data/huddle/q71.ins
  ladders data/huddle/q71.lad
  mainmenu data/q71data/mainmenu.txt
  pilotpix data/q71data/pilotpix.txt
  spriteset huddle/tmarker.spr
  mfdshapes data/huddle/mrq.fig
  mfdshapes data/huddle/q71_plan.fig
  midstream music/menuend.mds
  midstream music/loss_sf.mds
  parsecfg data/game.cfg
  parsecfg data/q71data/bbtimout.cfg
  parser data/q71data/turrets.txt
  parser data/base/samples/banks.cfg
  readkdl data/base/KDL/custom.kdl
  readkdl data/base/KDL/rudu1.kdl
  readpcx iff/256/glow_help.pcx
  readpcx iff/256/glow_exit.pcx
  readpdl data/base/pdl/awacs.pdl
  readpdl data/base/pdl/defmiss.pdl
  readudl data/base/udl/AWACS.UDL
  readudl data/base/udl/DEFMISS.UDL
  samples samples/speech/sp0000.wav
  samples data/base/samples/beeps/beeps.bnk
  samples data/base/samples/gui/gui.cfg
  shapedraw 3/tower.3
  shapedraw 3/hangar.3
  shapedraw 3/fxbomb.3
  shapeprep 3/tower.3
  shapeprep 3/hangar.3
  shapeprep 3/t_coast.3
  smoke data/q71data/smoke.dat
  speechcodec samples/speech/sp0000.wav
  ssd ss/bldg.ssd
  ssd ss/beach.ssd
  sslists data/ss/ssinfo.fn
  sslists data/ss/ssinfo.lab
  targetlist data/base/lev/campaign.trg
  tcom data/cdl/q71tcom1.txt
  tcom data/cdl/q71tcom2.txt
  turrets data/q71data/turrets.txt
  windesc data/q71data/windesc.win
  windesc data/q71data/map.win
)

string(REPLACE "," ";" NAMES "${NAMES}")
foreach(name IN LISTS NAMES)
  file(REMOVE_RECURSE ${BINARY}/fuzz/seeds/${name})
  file(MAKE_DIRECTORY ${BINARY}/fuzz/seeds/${name})
  if(IS_DIRECTORY ${SOURCE}/fuzz/seeds/${name})
    file(COPY ${SOURCE}/fuzz/seeds/${name}/ DESTINATION ${BINARY}/fuzz/seeds/${name})
  endif()
endforeach()

list(LENGTH seed_files count)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET seed_files ${i} name)
  list(GET seed_files ${j} path)
  if(path MATCHES "^data/")
    set(from ${SOURCE}/${path})
  else()
    set(from ${BINARY}/${path})
  endif()
  if(NOT EXISTS ${from})
    message(FATAL_ERROR "fuzz seed ${path} for ${name} is missing")
  endif()
  string(REPLACE "/" "_" flat ${path})
  file(COPY_FILE ${from} ${BINARY}/fuzz/seeds/${name}/${flat})
endforeach()

# Packed images and archives, made by our own packers from our text files.
foreach(kind ra jr)
  foreach(text ss/ssinfo.fn q71data/turrets.txt)
    string(REPLACE "/" "_" flat ${text})
    execute_process(COMMAND ${PACK} --${kind} ${SOURCE}/data/${text} ${BINARY}/fuzz/seeds/unpack_${kind}/${flat}.${kind}
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "q71pack --${kind} ${text} failed")
    endif()
  endforeach()
endforeach()
foreach(packing plain ra jr)
  execute_process(COMMAND ${ARCHIVE} -o ${BINARY}/fuzz/seeds/archive/${packing}.dat -C ${SOURCE}/data -p ${packing}
                          ss/ssinfo.fn ss/ssinfo.lab q71data/turrets.txt RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "q71archive -p ${packing} failed")
  endif()
endforeach()
