#!/usr/bin/env python3
"""Writes the game's levels: assets/levels/index.json, one assets/levels/NN-name.json per level,
a top-down preview docs/levels/NN-name.png of each and the textures the levels use, from the
compact layouts below (road polylines, building rows, bridges, ramps, crate stacks, hills, sky
presets). Python 3 standard library only; the output is the same byte for byte on every run, so
the committed files can be checked.

  tools/make-levels.py            write the files
  tools/make-levels.py --check    exit 1 when a committed file differs from what would be written
"""
import json
import math
import os
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LEVELS = os.path.join(ROOT, "assets", "levels")
PREVIEWS = os.path.join(ROOT, "docs", "levels")

REASONS = [{"reason": "Mission failed!", "icon": "Icons/MissionFailed"}, {"reason": "The convoy got away!", "icon": "Icons/ConvoyEscaped"}]
STORY = json.loads(r'''
[
 {
  "name": "Training Yard",
  "spawn": {
   "position": [
    0,
    0,
    0
   ],
   "heading": 0
  },
  "testDrive": {
   "position": [
    6,
    0,
    2
   ],
   "heading": 0
  },
  "isTimeBased": false,
  "minutes": 3,
  "seconds": 0,
  "giveReward": true,
  "rewardLevels": [
   {
    "minTime": 0,
    "maxTime": 100,
    "rewardInfo": [
     {
      "type": "Coins",
      "amount": 200
     }
    ]
   }
  ],
  "details": "Welcome, recruit. Learn to walk, fight and fold into a car, then drive out through the yard gate.",
  "tutorial": [
   "Use the left stick to walk your robot.",
   "Press the fold button to turn into a car and back.",
   "Drive to the glowing gate at the end of the yard."
  ],
  "objectives": [
   {
    "instruction": "Finish the training"
   },
   {
    "instruction": "Leave through the yard gate",
    "finishPoint": {
     "position": [
      0,
      2,
      40
     ],
     "size": [
      8,
      4,
      4
     ]
    }
   }
  ],
  "items": [
   {
    "name": "TrainingDummy",
    "position": [
     4,
     0,
     12
    ],
    "heading": 180
   }
  ]
 },
 {
  "name": "Freight Docks",
  "spawn": {
   "position": [
    100,
    0,
    0
   ],
   "heading": 90
  },
  "isTimeBased": true,
  "minutes": 2,
  "seconds": 0,
  "giveReward": true,
  "rewardLevels": [
   {
    "minTime": 0,
    "maxTime": 24,
    "rewardInfo": [
     {
      "type": "Coins",
      "amount": 50
     }
    ]
   },
   {
    "minTime": 25,
    "maxTime": 59,
    "rewardInfo": [
     {
      "type": "Coins",
      "amount": 100
     }
    ]
   },
   {
    "minTime": 60,
    "maxTime": 100,
    "rewardInfo": [
     {
      "type": "Coins",
      "amount": 200
     }
    ]
   }
  ],
  "details": "Smugglers are loading stolen parts at the docks. Reach the crane and the harbour office before the ship sails.",
  "objectives": [
   {
    "instruction": "Reach the crane",
    "finishPoint": {
     "position": [
      130,
      2,
      10
     ],
     "size": [
      6,
      4,
      6
     ]
    }
   },
   {
    "instruction": "Reach the harbour office",
    "finishPoint": {
     "position": [
      150,
      2,
      40
     ],
     "size": [
      6,
      4,
      6
     ]
    }
   }
  ],
  "items": [
   {
    "name": "RepairKit",
    "position": [
     125,
     0,
     30
    ],
    "heading": 0
   }
  ]
 },
 {
  "name": "Old Town",
  "spawn": {
   "position": [
    200,
    0,
    0
   ],
   "heading": 0
  },
  "isTimeBased": true,
  "minutes": 3,
  "seconds": 0,
  "giveReward": true,
  "rewardLevels": [
   {
    "minTime": 0,
    "maxTime": 33,
    "rewardInfo": [
     {
      "type": "Coins",
      "amount": 75
     }
    ]
   },
   {
    "minTime": 34,
    "maxTime": 100,
    "rewardInfo": [
     {
      "type": "Coins",
      "amount": 150
     }
    ]
   }
  ],
  "details": "Enemy scouts hide among the old houses. Sweep the market, the church square and the town hall.",
  "objectives": [
   {
    "instruction": "Sweep the market",
    "finishPoint": {
     "position": [
      200,
      2,
      30
     ],
     "size": [
      8,
      4,
      8
     ]
    }
   },
   {
    "instruction": "Sweep the church square",
    "finishPoint": {
     "position": [
      230,
      2,
      55
     ],
     "size": [
      8,
      4,
      8
     ]
    }
   },
   {
    "instruction": "Reach the town hall",
    "finishPoint": {
     "position": [
      205,
      2,
      85
     ],
     "size": [
      6,
      4,
      6
     ]
    }
   }
  ],
  "items": []
 },
 {
  "name": "Highway Bridge",
  "spawn": {
   "position": [
    300,
    0,
    0
   ],
   "heading": 0
  },
  "isTimeBased": false,
  "minutes": 4,
  "seconds": 0,
  "giveReward": true,
  "rewardLevels": [
   {
    "minTime": 0,
    "maxTime": 100,
    "rewardInfo": [
     {
      "type": "Coins",
      "amount": 150
     }
    ]
   }
  ],
  "details": "The bridge is the only way into the city. Cross it in car form and secure the far toll gate.",
  "objectives": [
   {
    "instruction": "Reach the middle of the bridge",
    "finishPoint": {
     "position": [
      300,
      2,
      60
     ],
     "size": [
      12,
      4,
      4
     ]
    }
   },
   {
    "instruction": "Secure the toll gate",
    "finishPoint": {
     "position": [
      300,
      2,
      120
     ],
     "size": [
      12,
      4,
      4
     ]
    }
   }
  ],
  "items": []
 },
 {
  "name": "Power Plant",
  "spawn": {
   "position": [
    400,
    0,
    0
   ],
   "heading": 0
  },
  "isTimeBased": true,
  "minutes": 3,
  "seconds": 30,
  "giveReward": true,
  "rewardLevels": [
   {
    "minTime": 0,
    "maxTime": 49,
    "rewardInfo": [
     {
      "type": "Coins",
      "amount": 100
     }
    ]
   },
   {
    "minTime": 50,
    "maxTime": 100,
    "rewardInfo": [
     {
      "type": "Coins",
      "amount": 250
     }
    ]
   }
  ],
  "details": "Saboteurs have planted charges at the power plant. Check the turbine hall, the cooling towers and the control room.",
  "objectives": [
   {
    "instruction": "Check the turbine hall",
    "finishPoint": {
     "position": [
      420,
      2,
      25
     ],
     "size": [
      6,
      4,
      6
     ]
    }
   },
   {
    "instruction": "Check the cooling towers",
    "finishPoint": {
     "position": [
      380,
      2,
      50
     ],
     "size": [
      6,
      4,
      6
     ]
    }
   },
   {
    "instruction": "Reach the control room",
    "finishPoint": {
     "position": [
      400,
      2,
      80
     ],
     "size": [
      6,
      4,
      6
     ]
    }
   }
  ],
  "items": [
   {
    "name": "AmmoCrate",
    "position": [
     400,
     0,
     40
    ],
    "heading": 45
   }
  ]
 },
 {
  "name": "Canyon Road",
  "spawn": {
   "position": [
    500,
    0,
    0
   ],
   "heading": 0
  },
  "isTimeBased": true,
  "minutes": 4,
  "seconds": 30,
  "giveReward": true,
  "rewardLevels": [
   {
    "minTime": 0,
    "maxTime": 39,
    "rewardInfo": [
     {
      "type": "Coins",
      "amount": 100
     }
    ]
   },
   {
    "minTime": 40,
    "maxTime": 100,
    "rewardInfo": [
     {
      "type": "Coins",
      "amount": 200
     }
    ]
   }
  ],
  "details": "A convoy is racing through the canyon. Overtake it at the three checkpoints before it reaches the pass.",
  "objectives": [
   {
    "instruction": "Pass the first checkpoint",
    "finishPoint": {
     "position": [
      510,
      2,
      60
     ],
     "size": [
      10,
      4,
      4
     ]
    }
   },
   {
    "instruction": "Pass the second checkpoint",
    "finishPoint": {
     "position": [
      490,
      2,
      130
     ],
     "size": [
      10,
      4,
      4
     ]
    }
   },
   {
    "instruction": "Reach the pass",
    "finishPoint": {
     "position": [
      500,
      2,
      200
     ],
     "size": [
      10,
      4,
      4
     ]
    }
   }
  ],
  "items": []
 },
 {
  "name": "Rail Yard",
  "spawn": {
   "position": [
    600,
    0,
    0
   ],
   "heading": 270
  },
  "isTimeBased": true,
  "minutes": 3,
  "seconds": 0,
  "giveReward": true,
  "rewardLevels": [
   {
    "minTime": 0,
    "maxTime": 49,
    "rewardInfo": [
     {
      "type": "Coins",
      "amount": 100
     }
    ]
   },
   {
    "minTime": 50,
    "maxTime": 100,
    "rewardInfo": [
     {
      "type": "Coins",
      "amount": 200
     },
     {
      "type": "Other",
      "amount": 1
     }
    ]
   }
  ],
  "details": "An armoured train waits in the rail yard. Reach the signal box and then the engine shed before it departs.",
  "objectives": [
   {
    "instruction": "Reach the signal box",
    "finishPoint": {
     "position": [
      570,
      2,
      20
     ],
     "size": [
      6,
      4,
      6
     ]
    }
   },
   {
    "instruction": "Reach the engine shed",
    "finishPoint": {
     "position": [
      545,
      2,
      60
     ],
     "size": [
      8,
      4,
      8
     ]
    }
   }
  ],
  "items": []
 },
 {
  "name": "Harbour Night",
  "spawn": {
   "position": [
    700,
    0,
    0
   ],
   "heading": 0
  },
  "isTimeBased": false,
  "minutes": 5,
  "seconds": 0,
  "giveReward": true,
  "rewardLevels": [
   {
    "minTime": 0,
    "maxTime": 100,
    "rewardInfo": [
     {
      "type": "Coins",
      "amount": 200
     }
    ]
   }
  ],
  "details": "Night has fallen over the harbour. Slip past the patrols to the lighthouse, the pier and the warehouse.",
  "objectives": [
   {
    "instruction": "Reach the lighthouse",
    "finishPoint": {
     "position": [
      740,
      2,
      20
     ],
     "size": [
      6,
      4,
      6
     ]
    }
   },
   {
    "instruction": "Cross the pier",
    "finishPoint": {
     "position": [
      740,
      2,
      70
     ],
     "size": [
      6,
      4,
      6
     ]
    }
   },
   {
    "instruction": "Enter the warehouse",
    "finishPoint": {
     "position": [
      700,
      2,
      90
     ],
     "size": [
      8,
      4,
      8
     ]
    }
   }
  ],
  "items": []
 },
 {
  "name": "Airfield",
  "spawn": {
   "position": [
    800,
    0,
    0
   ],
   "heading": 0
  },
  "isTimeBased": true,
  "minutes": 5,
  "seconds": 0,
  "giveReward": true,
  "rewardLevels": [
   {
    "minTime": 0,
    "maxTime": 29,
    "rewardInfo": [
     {
      "type": "Coins",
      "amount": 100
     }
    ]
   },
   {
    "minTime": 30,
    "maxTime": 69,
    "rewardInfo": [
     {
      "type": "Coins",
      "amount": 200
     }
    ]
   },
   {
    "minTime": 70,
    "maxTime": 100,
    "rewardInfo": [
     {
      "type": "Coins",
      "amount": 300
     }
    ]
   }
  ],
  "details": "Flying cars take off from the old airfield. Clear the hangar, the fuel depot, the runway and the tower.",
  "objectives": [
   {
    "instruction": "Clear the hangar",
    "finishPoint": {
     "position": [
      822,
      2,
      30
     ],
     "size": [
      8,
      4,
      8
     ]
    }
   },
   {
    "instruction": "Clear the fuel depot",
    "finishPoint": {
     "position": [
      770,
      2,
      60
     ],
     "size": [
      6,
      4,
      6
     ]
    }
   },
   {
    "instruction": "Cross the runway",
    "finishPoint": {
     "position": [
      800,
      2,
      120
     ],
     "size": [
      20,
      4,
      6
     ]
    }
   },
   {
    "instruction": "Take the control tower",
    "finishPoint": {
     "position": [
      840,
      2,
      150
     ],
     "size": [
      6,
      4,
      6
     ]
    }
   }
  ],
  "items": []
 },
 {
  "name": "Steelworks",
  "spawn": {
   "position": [
    900,
    0,
    0
   ],
   "heading": 0
  },
  "isTimeBased": true,
  "minutes": 4,
  "seconds": 30,
  "giveReward": true,
  "rewardLevels": [
   {
    "minTime": 0,
    "maxTime": 49,
    "rewardInfo": [
     {
      "type": "Coins",
      "amount": 150
     }
    ]
   },
   {
    "minTime": 50,
    "maxTime": 100,
    "rewardInfo": [
     {
      "type": "Coins",
      "amount": 300
     }
    ]
   }
  ],
  "details": "The enemy is forging new robots in the steelworks. Reach the furnace, the rolling mill and the loading bay.",
  "objectives": [
   {
    "instruction": "Reach the furnace",
    "finishPoint": {
     "position": [
      920,
      2,
      40
     ],
     "size": [
      6,
      4,
      6
     ]
    }
   },
   {
    "instruction": "Reach the rolling mill",
    "finishPoint": {
     "position": [
      880,
      2,
      70
     ],
     "size": [
      6,
      4,
      6
     ]
    }
   },
   {
    "instruction": "Reach the loading bay",
    "finishPoint": {
     "position": [
      900,
      2,
      110
     ],
     "size": [
      10,
      4,
      6
     ]
    }
   }
  ],
  "items": [
   {
    "name": "RepairKit",
    "position": [
     905,
     0,
     60
    ],
    "heading": 0
   }
  ]
 },
 {
  "name": "Downtown",
  "spawn": {
   "position": [
    1000,
    0,
    0
   ],
   "heading": 0
  },
  "isTimeBased": true,
  "minutes": 4,
  "seconds": 0,
  "giveReward": true,
  "rewardLevels": [
   {
    "minTime": 0,
    "maxTime": 49,
    "rewardInfo": [
     {
      "type": "Coins",
      "amount": 150
     }
    ]
   },
   {
    "minTime": 50,
    "maxTime": 100,
    "rewardInfo": [
     {
      "type": "Coins",
      "amount": 300
     }
    ]
   }
  ],
  "details": "Enemy robots are tearing through downtown. Reach the plaza, the subway entrance and the news tower.",
  "objectives": [
   {
    "instruction": "Reach the plaza",
    "finishPoint": {
     "position": [
      1000,
      2,
      50
     ],
     "size": [
      10,
      4,
      10
     ]
    }
   },
   {
    "instruction": "Reach the subway entrance",
    "finishPoint": {
     "position": [
      1040,
      2,
      70
     ],
     "size": [
      6,
      4,
      6
     ]
    }
   },
   {
    "instruction": "Reach the news tower",
    "finishPoint": {
     "position": [
      1030,
      2,
      120
     ],
     "size": [
      6,
      4,
      6
     ]
    }
   }
  ],
  "items": []
 },
 {
  "name": "Tunnel Run",
  "spawn": {
   "position": [
    1100,
    0,
    0
   ],
   "heading": 0
  },
  "isTimeBased": true,
  "minutes": 3,
  "seconds": 0,
  "giveReward": true,
  "rewardLevels": [
   {
    "minTime": 0,
    "maxTime": 49,
    "rewardInfo": [
     {
      "type": "Coins",
      "amount": 150
     }
    ]
   },
   {
    "minTime": 50,
    "maxTime": 100,
    "rewardInfo": [
     {
      "type": "Coins",
      "amount": 350
     }
    ]
   }
  ],
  "details": "The mountain tunnel is about to be sealed. Drive through it and out of the far portal in time.",
  "objectives": [
   {
    "instruction": "Enter the tunnel",
    "finishPoint": {
     "position": [
      1100,
      2,
      60
     ],
     "size": [
      8,
      4,
      4
     ]
    }
   },
   {
    "instruction": "Leave by the far portal",
    "finishPoint": {
     "position": [
      1100,
      2,
      180
     ],
     "size": [
      8,
      4,
      4
     ]
    }
   }
  ],
  "items": []
 },
 {
  "name": "Radar Station",
  "spawn": {
   "position": [
    1200,
    0,
    0
   ],
   "heading": 0
  },
  "isTimeBased": false,
  "minutes": 5,
  "seconds": 0,
  "giveReward": true,
  "rewardLevels": [
   {
    "minTime": 0,
    "maxTime": 100,
    "rewardInfo": [
     {
      "type": "Coins",
      "amount": 300
     }
    ]
   }
  ],
  "details": "Knock out the enemy's eyes: reach the three radar dishes on the hill and switch them off.",
  "objectives": [
   {
    "instruction": "Reach the first dish",
    "finishPoint": {
     "position": [
      1220,
      2,
      40
     ],
     "size": [
      6,
      4,
      6
     ]
    }
   },
   {
    "instruction": "Reach the second dish",
    "finishPoint": {
     "position": [
      1200,
      5,
      70
     ],
     "size": [
      6,
      4,
      6
     ]
    }
   },
   {
    "instruction": "Reach the third dish",
    "finishPoint": {
     "position": [
      1200,
      2,
      110
     ],
     "size": [
      6,
      4,
      6
     ]
    }
   }
  ],
  "items": []
 },
 {
  "name": "Fortress Gate",
  "spawn": {
   "position": [
    1300,
    0,
    0
   ],
   "heading": 0
  },
  "isTimeBased": true,
  "minutes": 6,
  "seconds": 0,
  "giveReward": true,
  "rewardLevels": [
   {
    "minTime": 0,
    "maxTime": 39,
    "rewardInfo": [
     {
      "type": "Coins",
      "amount": 200
     }
    ]
   },
   {
    "minTime": 40,
    "maxTime": 100,
    "rewardInfo": [
     {
      "type": "Coins",
      "amount": 400
     }
    ]
   }
  ],
  "details": "The fortress is the enemy's last stronghold. Break through the outer wall, the barracks, the armoury and the inner gate.",
  "objectives": [
   {
    "instruction": "Breach the outer wall",
    "finishPoint": {
     "position": [
      1300,
      2,
      40
     ],
     "size": [
      10,
      4,
      4
     ]
    }
   },
   {
    "instruction": "Clear the barracks",
    "finishPoint": {
     "position": [
      1340,
      2,
      70
     ],
     "size": [
      8,
      4,
      8
     ]
    }
   },
   {
    "instruction": "Clear the armoury",
    "finishPoint": {
     "position": [
      1260,
      2,
      100
     ],
     "size": [
      8,
      4,
      8
     ]
    }
   },
   {
    "instruction": "Open the inner gate",
    "finishPoint": {
     "position": [
      1300,
      2,
      140
     ],
     "size": [
      10,
      4,
      4
     ]
    }
   }
  ],
  "items": [
   {
    "name": "AmmoCrate",
    "position": [
     1320,
     0,
     90
    ],
    "heading": 0
   }
  ]
 },
 {
  "name": "Command Tower",
  "spawn": {
   "position": [
    1400,
    0,
    0
   ],
   "heading": 0
  },
  "isTimeBased": true,
  "minutes": 7,
  "seconds": 0,
  "giveReward": true,
  "rewardLevels": [
   {
    "minTime": 0,
    "maxTime": 39,
    "rewardInfo": [
     {
      "type": "Coins",
      "amount": 300
     }
    ]
   },
   {
    "minTime": 40,
    "maxTime": 100,
    "rewardInfo": [
     {
      "type": "Coins",
      "amount": 500
     }
    ]
   }
  ],
  "details": "This is it: the enemy commander hides in the command tower. Take the yards around it, break in at the rear gate and end the war.",
  "objectives": [
   {
    "instruction": "Reach the tower's lobby",
    "finishPoint": {
     "position": [
      1400,
      2,
      40
     ],
     "size": [
      8,
      4,
      8
     ]
    }
   },
   {
    "instruction": "Take the generator yard",
    "finishPoint": {
     "position": [
      1430,
      2,
      50
     ],
     "size": [
      8,
      4,
      8
     ]
    }
   },
   {
    "instruction": "Take the barracks yard",
    "finishPoint": {
     "position": [
      1370,
      2,
      50
     ],
     "size": [
      8,
      4,
      8
     ]
    }
   },
   {
    "instruction": "Reach the tower's rear gate",
    "finishPoint": {
     "position": [
      1400,
      2,
      88
     ],
     "size": [
      8,
      4,
      8
     ]
    }
   },
   {
    "instruction": "Corner the commander",
    "finishPoint": {
     "position": [
      1400,
      2,
      100
     ],
     "size": [
      8,
      4,
      8
     ]
    }
   }
  ],
  "items": []
 }
]
''')

# Light and air of each kind of day; every level picks one.
def sky(colour, horizon, ambient, light, pitch, yaw, intensity, fog, start, end, clouds=0.35, stars=0.0):
    out = {"colour": colour, "horizon": horizon, "clouds": clouds, "ambient": ambient, "lightColour": light,
           "lightPitch": pitch, "lightYaw": yaw, "lightIntensity": intensity,
           "fog": {"colour": fog, "start": start, "end": end}}
    if stars:
        out["stars"] = stars
    return out


SKIES = {
    "morning": sky([0.42, 0.62, 0.9], [0.86, 0.88, 0.9], [0.3, 0.3, 0.32], [1.0, 0.93, 0.82], 30, -60, 1.0,
                   [0.8, 0.84, 0.88], 120, 420, clouds=0.25),
    "noon": sky([0.25, 0.5, 0.9], [0.7, 0.82, 0.95], [0.32, 0.32, 0.34], [1.0, 1.0, 0.97], 70, -20, 1.2,
                [0.72, 0.82, 0.94], 160, 520, clouds=0.4),
    "haze": sky([0.6, 0.66, 0.72], [0.8, 0.8, 0.78], [0.34, 0.34, 0.33], [0.95, 0.92, 0.85], 45, 30, 0.9,
                [0.74, 0.75, 0.74], 40, 240, clouds=0.6),
    "smog": sky([0.62, 0.6, 0.48], [0.82, 0.76, 0.58], [0.33, 0.31, 0.26], [1.0, 0.9, 0.7], 50, 40, 0.95,
                [0.7, 0.66, 0.52], 35, 200, clouds=0.5),
    "desert": sky([0.5, 0.62, 0.85], [0.95, 0.82, 0.6], [0.36, 0.3, 0.24], [1.0, 0.88, 0.7], 55, 60, 1.25,
                  [0.9, 0.78, 0.6], 90, 380, clouds=0.1),
    "dusk": sky([0.3, 0.28, 0.5], [0.98, 0.55, 0.32], [0.28, 0.2, 0.22], [1.0, 0.6, 0.35], 12, 100, 0.9,
                [0.75, 0.45, 0.38], 60, 280, clouds=0.45),
    "ember": sky([0.26, 0.16, 0.2], [0.9, 0.42, 0.18], [0.3, 0.2, 0.16], [1.0, 0.55, 0.3], 18, 140, 0.85,
                 [0.55, 0.3, 0.2], 30, 190, clouds=0.55),
    "sunset": sky([0.36, 0.22, 0.42], [1.0, 0.45, 0.25], [0.3, 0.2, 0.2], [1.0, 0.5, 0.3], 8, 80, 0.85,
                  [0.8, 0.42, 0.3], 70, 300, clouds=0.3),
    "night": sky([0.02, 0.03, 0.09], [0.1, 0.12, 0.22], [0.12, 0.13, 0.2], [0.55, 0.62, 0.9], 40, -120, 0.6,
                 [0.05, 0.06, 0.12], 30, 170, clouds=0.2, stars=0.9),
    "city-night": sky([0.04, 0.02, 0.1], [0.3, 0.14, 0.32], [0.16, 0.12, 0.22], [0.7, 0.6, 0.95], 35, 60, 0.6,
                      [0.2, 0.1, 0.24], 40, 200, clouds=0.3, stars=0.5),
    "storm": sky([0.26, 0.29, 0.32], [0.46, 0.5, 0.52], [0.22, 0.23, 0.25], [0.75, 0.78, 0.85], 60, 10, 0.7,
                 [0.32, 0.34, 0.37], 25, 150, clouds=0.95),
    "mist": sky([0.5, 0.58, 0.66], [0.72, 0.78, 0.82], [0.3, 0.32, 0.35], [0.85, 0.9, 1.0], 35, -40, 0.8,
                [0.66, 0.72, 0.78], 20, 160, clouds=0.75),
    "city-morning": sky([0.45, 0.6, 0.82], [0.9, 0.84, 0.76], [0.3, 0.3, 0.31], [1.0, 0.9, 0.78], 25, -80, 1.0,
                        [0.78, 0.76, 0.72], 80, 340, clouds=0.3),
    "rain": sky([0.2, 0.23, 0.27], [0.38, 0.42, 0.45], [0.2, 0.21, 0.24], [0.7, 0.74, 0.82], 65, -30, 0.6,
                [0.27, 0.29, 0.32], 20, 130, clouds=1.0),
}

# Ground colours.
ASPHALT = [0.25, 0.26, 0.28]
GRASS = [0.28, 0.42, 0.22]
CONCRETE = [0.48, 0.48, 0.46]
SAND = [0.72, 0.58, 0.38]
GRAVEL = [0.4, 0.37, 0.33]

# Building paints, picked in turn along a row.
PAINTS = [[0.62, 0.58, 0.52], [0.52, 0.56, 0.62], [0.7, 0.5, 0.38], [0.45, 0.5, 0.44], [0.66, 0.64, 0.6],
          [0.55, 0.42, 0.4]]

# Per level (in order): slug, ground, sky, the area (x-centre offset from the level's own x,
# z-centre, width, depth), roads (polylines of x, z relative to the level's x), building rows
# (x0, z0, x1, z1, count, depth, lowest, highest), bridges (x, z, heading, length, width,
# height), ramps (x, z, heading, length, width, height), crate stacks (x, z, heading, columns,
# rows, layers), hills (x, z, radius, height, flat top's radius: the game cuts a road through a
# hill it crosses, and building rows keep off them), and landmarks: the level's own pieces
# (prefab, x, z, heading, values), which the building rows keep clear of. x values are relative
# to the level's base x (100 m per level).
STONE = [0.66, 0.62, 0.55]
RUST = [0.62, 0.28, 0.2]
STEEL = [0.5, 0.53, 0.57]
ROCK = [0.62, 0.46, 0.32]
WHITE = [0.9, 0.9, 0.86]
DARK = [0.24, 0.24, 0.26]


def wall(x, z, width, depth, height, colour=STONE, base=0, heading=0):
    values = {"width": width, "depth": depth, "height": height, "colour": colour}
    if base:
        values["base"] = base
    return ("Wall", x, z, heading, values)


def building(x, z, width, depth, height, colour=STONE, heading=0, windows=True):
    values = {"width": width, "depth": depth, "height": height, "colour": colour}
    if not windows:
        values["windows"] = False
    return ("Building", x, z, heading, values)


def gate(x, z, opening, height, colour=STONE, post=1.0):
    """Two posts either side of a road and a beam over it."""
    side = opening / 2 + post / 2
    return [wall(x - side, z, post, post, height, colour), wall(x + side, z, post, post, height, colour),
            wall(x, z, opening + 2 * post, post, 0.8, colour, base=height - 0.8)]


def robot(x, z, route, hp=100, reach=50):
    """A robot walking its route (points x, z) and back, firing at the player within reach."""
    return ("EnemyRobot", x, z, route, {"AttackRange": reach, "HP": hp})


def car(x, z, route, hp=150, reach=50, parked=False):
    values = {"AttackRange": reach, "HP": hp}
    if parked:
        values["CarStop"] = True
    return ("EnemyCar", x, z, route, values)


def flyer(x, z, route, height=8, hp=80, reach=50):
    return ("FlyingCar", x, z, route, {"height": height, "AttackRange": reach, "HP": hp})


def target(x, z, hp=100):
    return ("Target", x, z, [], {"HP": hp})


# What the player is told to do about each kind of foe, one objective each.
ORDERS = {"EnemyRobot": "Destroy the patrol robot", "EnemyCar": "Stop the armed car",
          "FlyingCar": "Shoot down the flying car", "Target": "Shoot the target"}
LEVEL_ORDERS = {("power-plant", "Target"): "Destroy a planted charge"}
NAMES = {"EnemyRobot": "Robot", "EnemyCar": "EnemyCar", "FlyingCar": "FlyingCar", "Target": "Target"}

LAYOUTS = [
    dict(slug="training-yard", ground=CONCRETE, sky="morning", area=(0, 22, 60, 76),
         roads=[[(0, -10), (0, 50)]],
         rows=[(-24, 0, -24, 40, 4, 8, 4, 6), (18, -4, 18, 30, 3, 8, 3, 5)],
         ramps=[(6, 24, 0, 8, 5, 1.2)], crates=[(-8, 8, 0, 2, 2, 2), (9, 36, 30, 3, 1, 2)],
         landmarks=[wall(-12, 20, 1, 44, 2)] + gate(0, 44, 9, 4.5, [0.8, 0.62, 0.2]),
         enemies=[target(-4, 22, hp=60)]),
    dict(slug="freight-docks", ground=CONCRETE, sky="haze", area=(28, 22, 88, 80),
         roads=[[(-10, 0), (40, 0), (50, 40)]],
         rows=[(-8, 16, 12, 16, 3, 10, 5, 7)],
         crates=[(18, 30, 0, 4, 2, 3), (36, 18, 90, 3, 2, 2), (8, -12, 0, 5, 2, 2), (58, 26, 0, 2, 3, 4)],
         landmarks=[("ScrollingBillboard", 60, 40, 0, {"width": 8, "height": 3.5, "base": 3}),
                    wall(32, 16, 3, 3, 12, [0.9, 0.72, 0.16]), wall(32, 21, 2, 18, 1, [0.9, 0.72, 0.16], base=11.5),
                    wall(18, 24, 12, 5, 2.6, RUST), wall(18, 24, 12, 5, 2.6, [0.2, 0.4, 0.62], base=2.6),
                    ("RotatingSign", 60, 6, 0, {"height": 7, "width": 5, "speed": 40})],
         enemies=[robot(40, 4, [(40, 4), (46, 24)], hp=60, reach=25)]),
    dict(slug="old-town", ground=GRAVEL, sky="dusk", area=(14, 48, 80, 116),
         hills=[(40, 88, 11, 3.5, 0)],
         roads=[[(0, -8), (0, 40), (30, 55), (5, 85)]],
         rows=[(-20, 0, -20, 90, 7, 9, 5, 10), (22, 10, 22, 35, 3, 8, 4, 8), (-6, 102, 20, 102, 3, 7, 4, 7)],
         crates=[(10, 28, 15, 2, 2, 1)],
         landmarks=[building(40, 60, 8, 14, 10, STONE, windows=False), wall(40, 54, 3, 3, 9, STONE, base=10),
                    building(5, 96, 16, 8, 8, [0.72, 0.6, 0.45])],
         enemies=[robot(0, 30, [(0, 24), (0, 38)], hp=70, reach=30), robot(20, 50, [(14, 47), (28, 55)], hp=70, reach=30)]),
    dict(slug="highway-bridge", ground=GRASS, sky="noon", area=(0, 62, 60, 140),
         roads=[[(0, -8), (0, 34)], [(0, 86), (0, 128)]],
         rows=[(-22, 110, -22, 130, 2, 8, 3, 5)],
         bridges=[(0, 60, 0, 52, 10, 0.6)], ramps=[(0, 31, 0, 6, 10, 0.6), (0, 89, 180, 6, 10, 0.6)],
         hills=[(-22, 50, 15, 5, 0), (22, 72, 15, 5, 0)],
         landmarks=gate(0, 124, 9, 5.5, [0.85, 0.3, 0.2], post=2.0),
         enemies=[robot(0, 100, [(0, 96), (0, 112)], hp=80, reach=35), car(0, 118, [(0, 118), (0, 92)], hp=120, reach=35)]),
    dict(slug="power-plant", ground=CONCRETE, sky="smog", area=(0, 42, 88, 96),
         roads=[[(0, -8), (0, 80)], [(0, 25), (20, 25)], [(0, 50), (-20, 50)]],
         rows=[(14, 62, 38, 62, 3, 10, 6, 9), (-38, 8, -14, 8, 3, 9, 4, 7)],
         crates=[(-12, 30, 0, 3, 2, 2), (12, 40, 45, 2, 2, 3)],
         landmarks=[building(30, 25, 12, 20, 10, [0.55, 0.6, 0.66]), wall(-30, 55, 10, 10, 20, WHITE),
                    wall(-30, 70, 8, 8, 16, WHITE), wall(36, 10, 2, 2, 24, RUST),
                    ("Fan", 22, 40, 180, {"height": 10, "size": 3.5, "speed": 120}),
                    ("Fan", 30, 40, 180, {"height": 10, "size": 3.5, "speed": 100})],
         enemies=[target(21, 18, hp=80), target(-22, 58, hp=80), robot(0, 60, [(0, 40), (0, 70)], hp=80, reach=35)]),
    dict(slug="canyon-road", ground=SAND, sky="desert", area=(0, 98, 70, 220),
         hills=[(-8, 40, 6, 2, 0), (9, 112, 6, 2, 0), (-8, 178, 6, 2, 0)],
         roads=[[(0, -8), (10, 60), (-10, 130), (0, 205)]],
         rows=[(-28, 20, -28, 190, 6, 6, 10, 16), (28, 10, 28, 180, 6, 6, 10, 16)],
         ramps=[(6, 95, -16, 10, 6, 1.5)], crates=[(12, 150, 0, 2, 1, 2)],
         landmarks=[wall(-18, 100, 4, 200, 16, ROCK), wall(18, 100, 4, 200, 16, ROCK)],
         enemies=[car(8, 50, [(8, 50), (0, 90), (-8, 125)], hp=120, reach=40), car(-6, 140, [(-6, 140), (0, 190)], hp=120, reach=40), flyer(0, 100, [(0, 80), (0, 160)], height=8, hp=60, reach=40)]),
    dict(slug="rail-yard", ground=GRAVEL, sky="storm", area=(-26, 34, 80, 84),
         hills=[(-20, 64, 10, 3.5, 0)],
         roads=[[(0, 0), (-30, 20), (-55, 60)]],
         rows=[(-62, 0, -62, 40, 3, 8, 3, 5), (4, 30, 4, 70, 3, 8, 3, 6)],
         crates=[(-40, 8, 0, 4, 1, 2), (-20, 40, 30, 3, 2, 2), (-52, 30, 90, 2, 2, 3)],
         landmarks=[building(-36, 12, 4, 4, 6, [0.5, 0.3, 0.25]), building(-56, 71, 20, 10, 10, [0.45, 0.36, 0.32])],
         enemies=[robot(-28, 18, [(-28, 18), (-40, 32)], hp=90, reach=40), robot(-45, 45, [(-42, 40), (-52, 56)], hp=90, reach=40), car(-12, 28, [(-12, 28), (-25, 50)], hp=130, reach=40)]),
    dict(slug="harbour-night", ground=CONCRETE, sky="night", area=(14, 50, 84, 116),
         roads=[[(0, -8), (0, 20), (40, 20), (40, 70), (0, 90)]],
         rows=[(-20, 10, -20, 80, 5, 9, 6, 10), (20, 40, 20, 60, 2, 8, 4, 6)],
         crates=[(30, 4, 0, 4, 2, 3), (48, 50, 0, 2, 2, 2)],
         landmarks=[("ScrollingBillboard", 8, 40, 90, {"width": 7, "height": 3.5, "base": 3, "scrollX": 0.2}),
                    wall(50, 20, 4, 4, 20, WHITE), wall(50, 20, 3, 3, 2, [1.0, 0.9, 0.5], base=20),
                    ("RotatingSign", 50, 20, 0, {"height": 22.5, "width": 3, "speed": 60, "colour": [1.0, 0.95, 0.6]}),
                    building(-5, 101, 24, 12, 10, [0.4, 0.42, 0.48])],
         enemies=[robot(10, 20, [(10, 20), (30, 20)], hp=90, reach=40), robot(40, 40, [(40, 35), (40, 60)], hp=90, reach=40), robot(20, 82, [(30, 75), (10, 86)], hp=90, reach=40), flyer(30, 50, [(30, 40), (30, 70)], height=10, hp=70, reach=45)]),
    dict(slug="airfield", ground=GRASS, sky="noon", area=(0, 78, 100, 176),
         hills=[(-34, 36, 14, 4, 0), (30, 78, 14, 4.5, 0)],
         roads=[[(0, -8), (0, 120), (40, 150)], [(0, 30), (18, 30)], [(0, 60), (-30, 60)]],
         rows=[(-40, 100, -40, 150, 3, 10, 4, 6)],
         crates=[(-20, 20, 0, 3, 2, 2), (25, 100, 0, 2, 2, 2)],
         landmarks=[building(40, 30, 20, 24, 12, [0.6, 0.62, 0.64], windows=False), building(46, 158, 6, 6, 24, WHITE),
                    ("RotatingSign", 46, 158, 0, {"height": 25.5, "width": 3, "speed": 90, "colour": [0.9, 0.2, 0.2]}),
                    ("Fan", -30, 75, 90, {"height": 6, "size": 2, "speed": 60})],
         enemies=[robot(10, 30, [(4, 30), (16, 30)], hp=100, reach=45), robot(-20, 60, [(-26, 60), (-6, 60)], hp=100, reach=45), car(0, 90, [(0, 70), (0, 115)], hp=140, reach=45), flyer(20, 130, [(10, 120), (30, 140)], height=12, hp=80, reach=50)]),
    dict(slug="steelworks", ground=GRAVEL, sky="ember", area=(0, 55, 84, 126),
         roads=[[(0, -8), (0, 110)], [(0, 40), (16, 40)], [(0, 70), (-16, 70)]],
         rows=[(-36, 10, -36, 50, 3, 8, 6, 10), (22, 80, 38, 80, 2, 10, 8, 12)],
         ramps=[(0, 92, 0, 8, 8, 1.0)], crates=[(14, 20, 0, 3, 2, 3), (-14, 100, 0, 2, 2, 2)],
         landmarks=[wall(28, 40, 8, 8, 16, DARK), wall(28, 40, 2, 2, 10, RUST, base=16),
                    building(-30, 75, 10, 30, 8, [0.5, 0.45, 0.4]),
                    ("Fan", 24, 56, 180, {"height": 9, "size": 3, "speed": 150})],
         enemies=[robot(8, 40, [(4, 40), (14, 40)], hp=100, reach=45), robot(-8, 70, [(-14, 70), (-4, 70)], hp=100, reach=45), robot(0, 102, [(0, 100), (0, 108)], hp=100, reach=45), car(0, 50, [(0, 45), (0, 85)], hp=150, reach=45), flyer(-20, 30, [(-20, 20), (-20, 40)], height=12, hp=80, reach=50)]),
    dict(slug="downtown", ground=ASPHALT, sky="city-morning", area=(15, 66, 80, 148),
         roads=[[(0, -8), (0, 50), (40, 70), (30, 120)]],
         rows=[(-20, 0, -20, 130, 8, 10, 12, 30), (20, 0, 20, 40, 3, 10, 10, 20),
               (-4, 138, 40, 138, 4, 8, 14, 24)],
         landmarks=[("ScrollingBillboard", 8, 12, 90, {"width": 8, "height": 4, "base": 4}),
                    building(-15, 80, 16, 16, 30, [0.45, 0.52, 0.6]), building(44, 126, 10, 10, 50, [0.7, 0.72, 0.76]),
                    ("RotatingSign", 44, 126, 0, {"height": 51, "width": 6, "speed": 30, "colour": [0.2, 0.6, 0.95]}),
                    ("RotatingSign", 20, 60, 0, {"height": 5, "width": 3, "speed": 50})],
         enemies=[robot(0, 30, [(0, 26), (0, 45)], hp=110, reach=50), robot(30, 66, [(20, 60), (38, 70)], hp=110, reach=50), robot(36, 100, [(38, 80), (32, 115)], hp=110, reach=50), flyer(10, 90, [(10, 80), (20, 100)], height=14, hp=90, reach=50), flyer(46, 40, [(46, 30), (50, 50)], height=18, hp=90, reach=50)]),
    dict(slug="tunnel-run", ground=GRAVEL, sky="rain", area=(0, 94, 50, 208),
         hills=[(-14, 100, 22, 7, 0), (14, 145, 22, 7, 0)],
         roads=[[(0, -8), (0, 196)]],
         rows=[(-18, 0, -18, 190, 8, 8, 4, 8), (18, 0, 18, 190, 8, 8, 4, 8)],
         landmarks=[("Tunnel", 0, 120, 0, {"length": 124, "width": 12, "height": 5.5})],
         enemies=[robot(0, 40, [(0, 30), (0, 50)], hp=110, reach=50), robot(0, 150, [(0, 130), (0, 170)], hp=110, reach=50), car(0, 100, [(0, 70), (0, 175)], hp=160, reach=50), car(0, 190, [], hp=160, reach=50, parked=True)]),
    dict(slug="radar-station", ground=GRASS, sky="mist", area=(0, 56, 76, 128),
         roads=[[(0, -8), (20, 36), (-22, 40), (-22, 84), (0, 110)]],
         rows=[(30, 80, 30, 110, 2, 8, 3, 5)],
         crates=[(-14, 20, 0, 2, 2, 2)],
         hills=[(0, 70, 26, 5, 9), (26, 8, 14, 4, 0)],
         landmarks=[("RotatingSign", 8, 76, 0, {"height": 7, "width": 5, "speed": 25, "colour": WHITE}),
                    ("RotatingSign", 20, 40, 0, {"height": 5, "width": 4, "speed": 35, "colour": WHITE}),
                    ("RotatingSign", -8, 110, 0, {"height": 5, "width": 4, "speed": 45, "colour": WHITE})],
         enemies=[car(-22, 84, [(-22, 84), (-4, 104)], hp=160, reach=50), robot(14, 34, [(14, 30), (8, 37)], hp=110, reach=50), robot(-8, 64, [(-8, 64), (6, 64)], hp=110, reach=50), robot(-22, 60, [(-22, 50), (-22, 80)], hp=110, reach=50), flyer(0, 110, [(-10, 105), (10, 112)], height=10, hp=90, reach=50), flyer(22, 70, [(22, 60), (22, 90)], height=12, hp=90, reach=50)]),
    dict(slug="fortress-gate", ground=SAND, sky="sunset", area=(0, 72, 100, 164),
         hills=[(-26, 20, 14, 4, 0), (26, 104, 12, 3.5, 0)],
         roads=[[(0, -8), (0, 150)], [(0, 70), (40, 70)], [(0, 100), (-40, 100)]],
         rows=[(-44, 10, -44, 140, 6, 6, 6, 9), (44, 90, 44, 140, 2, 6, 6, 9)],
         crates=[(14, 30, 0, 3, 2, 2), (-16, 60, 0, 3, 2, 3), (20, 120, 0, 2, 2, 2)],
         landmarks=[wall(-28, 46, 44, 3, 12, ROCK), wall(28, 46, 44, 3, 12, ROCK),
                    wall(-8, 46, 4, 4, 15, ROCK), wall(8, 46, 4, 4, 15, ROCK)] + gate(0, 146, 9, 10, ROCK, post=3.0),
         enemies=[robot(0, 30, [(0, 26), (0, 40)], hp=120, reach=50), robot(20, 70, [(10, 70), (36, 70)], hp=120, reach=50), robot(-20, 100, [(-10, 100), (-36, 100)], hp=120, reach=50), robot(0, 130, [(0, 120), (0, 140)], hp=120, reach=50), car(0, 85, [(0, 60), (0, 115)], hp=170, reach=50), car(30, 120, [], hp=170, reach=50, parked=True), flyer(-20, 130, [(-20, 120), (-20, 140)], height=12, hp=100, reach=50)]),
    dict(slug="command-tower", ground=ASPHALT, sky="city-night", area=(0, 52, 84, 116),
         roads=[[(0, -8), (0, 46)], [(-30, 46), (30, 46)], [(30, 46), (30, 100), (0, 100)]],
         rows=[(-38, 70, -38, 100, 3, 6, 14, 26), (38, 70, 38, 100, 3, 6, 14, 26),
               (-36, 0, -36, 30, 2, 8, 10, 18), (36, 0, 36, 30, 2, 8, 10, 18)],
         crates=[(12, 20, 0, 2, 2, 2), (-12, 30, 0, 2, 2, 2)],
         landmarks=[("ScrollingBillboard", -14, 12, 90, {"width": 8, "height": 4, "base": 5}),
                    building(0, 72, 16, 16, 50, [0.3, 0.32, 0.38]),
                    ("RotatingSign", 0, 72, 0, {"height": 51, "width": 6, "speed": 40, "colour": [0.95, 0.2, 0.2]})],
         enemies=[robot(0, 30, [(0, 26), (0, 42)], hp=130, reach=50), robot(25, 46, [(12, 46), (28, 46)], hp=130, reach=50), robot(-25, 46, [(-12, 46), (-28, 46)], hp=130, reach=50), robot(30, 80, [(30, 60), (30, 95)], hp=130, reach=50), car(15, 100, [(28, 100), (4, 100)], hp=180, reach=50), flyer(-20, 80, [(-20, 70), (-20, 95)], height=14, hp=100, reach=50), flyer(20, 60, [(20, 60), (20, 90)], height=12, hp=100, reach=50)]),
]


def num(v):
    """A number as the files hold it: two decimals, whole numbers without a point."""
    v = round(float(v), 2)
    if v == int(v):
        return int(v)
    return v


def seg_distance(px, pz, ax, az, bx, bz):
    dx, dz = bx - ax, bz - az
    length2 = dx * dx + dz * dz
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (pz - az) * dz) / length2))
    return math.hypot(px - (ax + t * dx), pz - (az + t * dz))


# Names of the landmark pieces in the scene (a building row's are Building1, Building2...).
LANDMARK_NAMES = {"Building": "Landmark", "Wall": "Wall", "Tunnel": "Tunnel", "Fan": "Fan",
                  "RotatingSign": "Sign", "ScrollingBillboard": "Billboard"}


def footprint(p):
    """Half extents in x and z of what a placement stands on (turned by right angles only), or None."""
    v = p["values"]
    if p["prefab"] in ("Building", "Wall"):
        half = (v["width"] / 2, v["depth"] / 2)
    elif p["prefab"] == "Tunnel":
        half = (v["width"] / 2 + 1.5, v["length"] / 2)
    elif p["prefab"] in ("Fan", "RotatingSign"):
        half = (0.5, 0.5)
    elif p["prefab"] == "ScrollingBillboard":
        half = (v["width"] / 2, 0.5)
    else:
        return None
    turned = abs(math.sin(math.radians(p["heading"]))) > 0.7
    return (half[1], half[0]) if turned else half


# A row's block where the full one does not fit (the level's edge, a road, a landmark): smaller
# ones, largest first, down to 6 m a side, so a row stays built up instead of leaving a hole.
SMALLEST_BLOCK = 6.0


def block_sizes(width, depth):
    sizes = {(width, depth)}
    w = width
    while w > SMALLEST_BLOCK:
        w = max(SMALLEST_BLOCK, w - 1.0)
        d = depth
        while True:
            sizes.add((w, d))
            if d <= SMALLEST_BLOCK:
                break
            d = max(SMALLEST_BLOCK, d - 1.0)
    d = depth
    while d > SMALLEST_BLOCK:
        d = max(SMALLEST_BLOCK, d - 1.0)
        sizes.add((width, d))
    return sorted(sizes, key=lambda s: (-s[0] * s[1], -s[0]))


class Rng:
    """A small linear congruential generator, so heights are the same on every Python."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state / 4294967296.0


def build_level(index, story, layout):
    base = 100 * index
    rng = Rng(index * 7919 + 17)
    level = json.loads(json.dumps(story))  # its own copy: heights are filled in below
    ax, az, aw, ad = layout["area"]
    level["terrain"] = {"centre": [num(base + ax), num(az)], "size": [num(aw), num(ad)], "colour": layout["ground"]}
    hills = []
    for x, z, radius, height, top in layout.get("hills", []):
        hill = {"centre": [num(base + x), num(z)], "radius": num(radius), "height": num(height)}
        if top:
            hill["top"] = num(top)
        assert height * math.pi / (2 * (radius - top)) <= 0.6, "%s: the hill at %s is too steep to walk" % (layout["slug"], (x, z))
        hills.append(hill)
    hills += backdrop_hills(index, layout)
    if hills:
        level["terrain"]["hills"] = hills
    roads = []
    for line in layout.get("roads", []):
        roads.append({"points": [[num(base + x), num(z)] for x, z in line], "width": 8})
    level["roads"] = roads
    level["sky"] = SKIES[layout["sky"]]

    def ground(x, z):
        return terrain_height(level, x, z)

    # Whatever stands on the ground stands on the hills: the finish points, the items.
    for o in level.get("objectives", []):
        fp = o.get("finishPoint")
        if fp:
            fp["position"][1] = num(ground(fp["position"][0], fp["position"][2]) + fp["size"][1] / 2)
    for item in level.get("items", []):
        item["position"][1] = num(ground(item["position"][0], item["position"][2]))
    for key in ("spawn", "testDrive"):
        if key in level:
            at = level[key]["position"]
            assert ground(at[0], at[2]) == 0, "%s: the %s is on a hill" % (layout["slug"], key)

    # What buildings keep clear of: the roads, the spawn, the finish points and the landmarks.
    keep_clear = []
    for road in roads:
        pts = road["points"]
        for a, b in zip(pts, pts[1:]):
            keep_clear.append(("segment", a, b, road["width"] / 2 + 1.0))
    sp = story["spawn"]["position"]
    keep_clear.append(("box", [sp[0], sp[2]], [4.0, 4.0], 0.0))
    if "testDrive" in story:
        td = story["testDrive"]["position"]
        keep_clear.append(("box", [td[0], td[2]], [3.0, 4.0], 1.0))
    for o in story.get("objectives", []):
        fp = o.get("finishPoint")
        if fp:
            keep_clear.append(("box", [fp["position"][0], fp["position"][2]], [fp["size"][0] / 2, fp["size"][2] / 2], 2.0))
    landmarks = []
    for prefab, x, z, heading, values in layout.get("landmarks", []):
        # Masts (fans, signs) stand on the slope where they are; blocks stand on flat ground only.
        y = num(ground(base + x, z)) if prefab in ("Fan", "RotatingSign") else 0
        landmarks.append({"prefab": prefab, "name": "", "position": [num(base + x), y, num(z)], "heading": num(heading),
                          "values": {k: (num(v) if isinstance(v, (int, float)) and not isinstance(v, bool) else v)
                                     for k, v in values.items()}})
        half = footprint(landmarks[-1])
        if half:
            keep_clear.append(("box", [base + x, z], half, 1.0))

    def clear(x, z, half_x, half_z):
        # Off the hills whichever way the block is turned.
        if not flat_under(level, x, z, max(half_x, half_z), max(half_x, half_z)):
            return False
        for kind, a, b, margin in keep_clear:
            if kind == "segment":
                if seg_distance(x, z, a[0], a[1], b[0], b[1]) < margin + math.hypot(half_x, half_z):
                    return False
            elif abs(x - a[0]) < half_x + b[0] + margin and abs(z - a[1]) < half_z + b[1] + margin:
                return False
        return True

    half_w, half_d = aw / 2, ad / 2

    def inside(x, z, half_x, half_z):
        return abs(x - (base + ax)) + half_x <= half_w + 0.01 and abs(z - az) + half_z <= half_d + 0.01

    # A landmark block stands on the level's own ground, like a row's.
    for p in landmarks:
        if p["prefab"] == "Building":
            half_x, half_z = footprint(p)
            assert inside(p["position"][0], p["position"][2], half_x, half_z), \
                "%s: the block at %s reaches past the level's edge" % (layout["slug"], p["position"])

    placements = []
    count = 0
    for x0, z0, x1, z1, n, depth, low, high in layout.get("rows", []):
        along = math.hypot(x1 - x0, z1 - z0)
        heading = math.degrees(math.atan2(x1 - x0, z1 - z0)) if along > 0 else 0
        width = min(14.0, max(4.0, (along / max(1, n - 1) if n > 1 else 10.0) - 2.0))
        for k in range(n):
            t = k / (n - 1) if n > 1 else 0.5
            x, z = base + x0 + (x1 - x0) * t, z0 + (z1 - z0) * t
            height = low + (high - low) * rng.next()
            # Turned by a right angle or none, so the half extents in x and z are known: a block
            # faces along the row, its depth along the row and its width across it (footprint).
            along_x = abs(math.sin(math.radians(heading))) > 0.7
            fits = None
            for w, d in block_sizes(width, depth):
                half_x, half_z = (d / 2, w / 2) if along_x else (w / 2, d / 2)
                if clear(x, z, half_x, half_z) and inside(x, z, half_x, half_z):
                    fits = (w, d)
                    break
            if not fits:
                continue
            count += 1
            placements.append({"prefab": "Building", "name": "Building%d" % count,
                               "position": [num(x), 0, num(z)], "heading": num(heading),
                               "values": {"width": num(fits[0]), "depth": num(fits[1]), "height": num(height),
                                          "colour": PAINTS[(index + k) % len(PAINTS)]}})
    for i, (x, z, heading, length, width, height) in enumerate(layout.get("bridges", [])):
        placements.append({"prefab": "Bridge", "name": "Bridge%d" % (i + 1), "position": [num(base + x), 0, num(z)],
                           "heading": num(heading),
                           "values": {"length": num(length), "width": num(width), "height": num(height)}})
    for i, (x, z, heading, length, width, height) in enumerate(layout.get("ramps", [])):
        placements.append({"prefab": "Ramp", "name": "Ramp%d" % (i + 1), "position": [num(base + x), 0, num(z)],
                           "heading": num(heading),
                           "values": {"length": num(length), "width": num(width), "height": num(height)}})
    for i, (x, z, heading, columns, rows, layers) in enumerate(layout.get("crates", [])):
        placements.append({"prefab": "CrateStack", "name": "Crates%d" % (i + 1),
                           "position": [num(base + x), 0, num(z)], "heading": num(heading),
                           "values": {"columns": columns, "rows": rows, "layers": layers}})
    named = {}
    for p in landmarks:
        named[p["prefab"]] = named.get(p["prefab"], 0) + 1
        p["name"] = "%s%d" % (LANDMARK_NAMES.get(p["prefab"], p["prefab"]), named[p["prefab"]])
    # The foes, each with one objective to destroy it. Every destruction completes the current
    # objective whichever foe it was, so the kills come before the finish points: a foe shot on
    # the way would otherwise complete (and switch off) a finish point not yet reached, and the
    # level could never finish. The tutorial, a task without a place, comes first.
    foes, counted = [], {}
    for prefab, x, z, route, values in layout.get("enemies", []):
        counted[prefab] = counted.get(prefab, 0) + 1
        values = dict(values)
        if "AttackRange" in values:
            # Nobody is under fire where the level starts: a foe's reach ends short of the spawn
            # at its route's nearest point.
            sx, sz = story["spawn"]["position"][0] - base, story["spawn"]["position"][2]
            nearest = min(math.hypot(px - sx, pz - sz) for px, pz in [(x, z)] + list(route))
            values["AttackRange"] = num(min(values["AttackRange"], max(20, nearest - 5)))
            assert values["AttackRange"] < nearest, "%s: %s at %s reaches the spawn" % (layout["slug"], prefab, (x, z))
        if prefab != "Target":
            values["route"] = [[num(base + px), num(ground(base + px, pz)), num(pz)] for px, pz in route]
        foes.append({"prefab": prefab, "name": "%s%d" % (NAMES[prefab], counted[prefab]),
                     "position": [num(base + x), num(ground(base + x, z)), num(z)],
                     "heading": 180 if prefab == "Target" else 0, "values": values})
    kills = [{"instruction": LEVEL_ORDERS.get((layout["slug"], f["prefab"]), ORDERS[f["prefab"]])} for f in foes]
    if layout["slug"] == "training-yard":
        kills = [{"instruction": "Shoot the practice target"}]
    places = [o for o in level["objectives"] if "finishPoint" in o]
    tasks = [o for o in level["objectives"] if "finishPoint" not in o]
    level["objectives"] = tasks + kills + places
    level["placements"] = landmarks + placements + foes
    check_footing(level, layout["slug"])
    return level


# The ground's shape, as the game builds it (game/actors/Terrain.cpp): round hills, each falling
# as half a cosine from its flat top to its foot, the tallest one standing where they overlap,
# cut back down in a smooth-sided cutting wherever a road crosses them.
SHOULDER = 2.0  # flat ground kept past a road's edge
BANK = 8.0      # over which a cut hill rises back to its own height


def smoothstep(lo, hi, x):
    t = min(1.0, max(0.0, (x - lo) / (hi - lo)))
    return t * t * (3.0 - 2.0 * t)


def terrain_height(level, x, z):
    h = 0.0
    for hill in level["terrain"].get("hills", []):
        d = math.hypot(x - hill["centre"][0], z - hill["centre"][1])
        if d >= hill["radius"]:
            continue
        top = hill.get("top", 0)
        t = max(0.0, d - top) / (hill["radius"] - top)
        h = max(h, hill["height"] * 0.5 * (1.0 + math.cos(math.pi * t)))
    if h <= 0.0:
        return 0.0
    for road in level["roads"]:
        flat = road["width"] / 2 + SHOULDER
        pts = road["points"]
        for a, b in zip(pts, pts[1:]):
            d = seg_distance(x, z, a[0], a[1], b[0], b[1])
            if d < flat + BANK:
                h *= smoothstep(flat, flat + BANK, d)
                if h <= 0.0:
                    return 0.0
    return h


def backdrop_hills(index, layout):
    """Big hills on the open land round a level of grass, sand or gravel, out of reach past its
    edge: the horizon the fog fades into. Cities and docks keep a flat horizon."""
    if layout["ground"] not in (GRASS, SAND, GRAVEL):
        return []
    rng = Rng(index * 104729 + 7)
    ax, az, aw, ad = layout["area"]
    cx, cz = 100 * index + ax, az
    out = []
    for k in range(6):
        angle = math.radians(k * 60 + rng.next() * 40)
        radius = 35 + rng.next() * 45
        height = 7 + rng.next() * 16
        dx, dz = math.sin(angle), math.cos(angle)
        # Out along the ray until the whole hill is 12 m clear of the ground's rectangle.
        distance = 20 + rng.next() * 90
        while True:
            x, z = cx + dx * distance, cz + dz * distance
            gap_x, gap_z = max(0.0, abs(x - cx) - aw / 2), max(0.0, abs(z - cz) - ad / 2)
            if math.hypot(gap_x, gap_z) >= radius + 12:
                break
            distance += 5
        out.append({"centre": [num(x), num(z)], "radius": num(radius), "height": num(height)})
    return out


def flat_under(level, x, z, half_x, half_z):
    """Whether the ground is flat under a rectangle (sampled every half metre and at its edges)."""
    if not level["terrain"].get("hills"):
        return True
    nx, nz = int(math.ceil(half_x * 4)) + 1, int(math.ceil(half_z * 4)) + 1
    for i in range(nx + 1):
        for k in range(nz + 1):
            if terrain_height(level, x - half_x + 2 * half_x * i / nx, z - half_z + 2 * half_z * k / nz) > 0:
                return False
    return True


def check_footing(level, slug):
    """Blocks, crates, ramps and bridges stand on flat ground: on a slope they would float or sink."""
    for p in level["placements"]:
        v = p["values"]
        if p["prefab"] in ("Building", "Wall"):
            half = footprint(p)
        elif p["prefab"] == "CrateStack":
            half = (v["columns"] * 0.6, v["rows"] * 0.6)
        elif p["prefab"] in ("Ramp", "Bridge"):
            half = (v["width"] / 2, v["length"] / 2)
        else:
            continue
        if p["prefab"] not in ("Building", "Wall"):
            if p["heading"] % 90:
                half = (math.hypot(*half),) * 2  # turned by any angle: the square round its circle
            elif p["heading"] % 180:
                half = (half[1], half[0])
        assert flat_under(level, p["position"][0], p["position"][2], *half), "%s: %s stands on a hill" % (slug, p["name"])


# ---------------------------------------------------------------- previews

def png(width, height, pixels):
    rows = b"".join(b"\x00" + bytes(pixels[y * width * 3:(y + 1) * width * 3]) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def preview(level, size=256):
    t = level["terrain"]
    cx, cz = t["centre"]
    w, d = t["size"]
    scale = (size - 8) / max(w, d)
    pixels = bytearray(size * size * 3)
    sky = level["sky"]["colour"]
    for i in range(size * size):
        pixels[i * 3:i * 3 + 3] = bytes(int(c * 255) for c in sky)

    def to_px(x, z):  # north (+z) up
        return size / 2 + (x - cx) * scale, size / 2 - (z - cz) * scale

    def fill_rect(x, z, heading, length_x, length_z, colour):
        """A rectangle of length_x by length_z metres centred on x, z, turned by heading."""
        h = math.radians(heading)
        ca, sa = math.cos(h), math.sin(h)
        r = math.hypot(length_x, length_z) / 2
        px0, pz0 = to_px(x - r, z + r)
        px1, pz1 = to_px(x + r, z - r)
        rgb = bytes(int(min(1.0, max(0.0, c)) * 255) for c in colour)
        for py in range(max(0, int(pz0)), min(size, int(pz1) + 1)):
            for px in range(max(0, int(px0)), min(size, int(px1) + 1)):
                wx = cx + (px + 0.5 - size / 2) / scale - x
                wz = cz - (py + 0.5 - size / 2) / scale - z
                lx = wx * ca - wz * sa  # into the rectangle's own axes
                lz = wx * sa + wz * ca
                if abs(lx) <= length_x / 2 and abs(lz) <= length_z / 2:
                    pixels[(py * size + px) * 3:(py * size + px) * 3 + 3] = rgb

    fill_rect(cx, cz, 0, w, d, t["colour"])
    if t.get("hills"):
        shade_hills(level, pixels, size, scale, to_px)
    for road in level["roads"]:
        pts = road["points"]
        for (x0, z0), (x1, z1) in zip(pts, pts[1:]):
            length = math.hypot(x1 - x0, z1 - z0)
            heading = math.degrees(math.atan2(x1 - x0, z1 - z0))
            fill_rect((x0 + x1) / 2, (z0 + z1) / 2, heading, road["width"], length + road["width"], [0.16, 0.16, 0.18])
    colours = {"Bridge": [0.55, 0.4, 0.28], "Ramp": [0.8, 0.7, 0.2], "CrateStack": [0.85, 0.55, 0.2],
               "Tunnel": [0.42, 0.42, 0.44], "Fan": [0.92, 0.92, 0.9],
               "RotatingSign": [0.95, 0.35, 0.15], "ScrollingBillboard": [0.98, 0.77, 0.16]}
    for p in level["placements"]:
        v = p["values"]
        x, _, z = p["position"]
        if p["prefab"] in ("Building", "Wall"):
            fill_rect(x, z, p["heading"], v["width"], v["depth"], v["colour"])
        elif p["prefab"] in ("Bridge", "Ramp"):
            fill_rect(x, z, p["heading"], v["width"], v["length"], colours[p["prefab"]])
        elif p["prefab"] == "CrateStack":
            fill_rect(x, z, p["heading"], v["columns"] * 1.2, v["rows"] * 1.2, colours["CrateStack"])
        elif p["prefab"] == "Tunnel":
            fill_rect(x, z, p["heading"], v["width"] + 3, v["length"], colours["Tunnel"])
        elif p["prefab"] in colours:
            fill_rect(x, z, 0, 2.5, 2.5, v.get("colour", colours[p["prefab"]]))
    for o in level.get("objectives", []):
        fp = o.get("finishPoint")
        if fp:
            fill_rect(fp["position"][0], fp["position"][2], 0, fp["size"][0], fp["size"][2], [0.2, 1.0, 0.45])
    sp = level["spawn"]["position"]
    fill_rect(sp[0], sp[2], 0, 3, 3, [0.2, 0.4, 1.0])
    return png(size, size, pixels)


def shade_hills(level, pixels, size, scale, to_px):
    """Hills lit from the north-west as the map's reader expects, lighter as they rise, with a
    darker line every two metres of height."""
    t = level["terrain"]
    cx, cz = t["centre"]
    w, d = t["size"]
    light = (-0.5, 0.7, 0.5)  # towards the light: west, up, north
    norm = math.sqrt(sum(c * c for c in light))
    light = tuple(c / norm for c in light)
    px0, pz0 = to_px(cx - w / 2, cz + d / 2)
    px1, pz1 = to_px(cx + w / 2, cz - d / 2)
    step = 0.5
    for py in range(max(0, int(pz0)), min(size, int(pz1) + 1)):
        for px in range(max(0, int(px0)), min(size, int(px1) + 1)):
            x = cx + (px + 0.5 - size / 2) / scale
            z = cz - (py + 0.5 - size / 2) / scale
            h = terrain_height(level, x, z)
            if h <= 0:
                continue
            gx = (terrain_height(level, x + step, z) - terrain_height(level, x - step, z)) / (2 * step)
            gz = (terrain_height(level, x, z + step) - terrain_height(level, x, z - step)) / (2 * step)
            n = (-gx, 1.0, -gz)
            lit = sum(a * b for a, b in zip(n, light)) / math.sqrt(sum(c * c for c in n))
            f = (0.55 + 0.6 * lit) * (1.0 + 0.03 * h)
            if int(h / 2) != int(terrain_height(level, x + 1 / scale, z) / 2) or \
                    int(h / 2) != int(terrain_height(level, x, z - 1 / scale) / 2):
                f *= 0.8
            i = (py * size + px) * 3
            pixels[i:i + 3] = bytes(int(min(1.0, max(0.0, c * f)) * 255) for c in t["colour"])


def billboard(width=256, height=128):
    """The scrolling billboards' picture: chevrons between two bands, repeating every 64 pixels
    across so the picture scrolls without a seam."""
    pixels = bytearray(width * height * 3)
    for y in range(height):
        for x in range(width):
            if y < 14 or y >= height - 14:
                c = (235, 235, 225) if (x // 8) % 2 == 0 else (40, 44, 52)
            else:
                u = (x + abs(y - height // 2)) % 64
                c = (250, 196, 40) if u < 24 else ((230, 90, 30) if u < 32 else (22, 30, 60))
            pixels[(y * width + x) * 3:(y * width + x) * 3 + 3] = bytes(c)
    return png(width, height, pixels)


def ground_texture(size=128):
    """The ground's grain, grey, multiplied by each level's ground colour: soft blotches of two
    sizes and fine grit, repeating without a seam (the noise's lattice wraps round)."""
    rng = Rng(4242)

    def lattice(cells):
        return [[rng.next() for _ in range(cells)] for _ in range(cells)]

    def noise(grid, cells, x, y):
        fx, fy = x * cells / size, y * cells / size
        i, k = int(fx), int(fy)
        u, v = fx - i, fy - k
        u, v = u * u * (3 - 2 * u), v * v * (3 - 2 * v)
        a, b = grid[k % cells][i % cells], grid[k % cells][(i + 1) % cells]
        c, d = grid[(k + 1) % cells][i % cells], grid[(k + 1) % cells][(i + 1) % cells]
        return (a * (1 - u) + b * u) * (1 - v) + (c * (1 - u) + d * u) * v

    coarse, fine = lattice(4), lattice(16)
    pixels = bytearray(size * size * 3)
    for y in range(size):
        for x in range(size):
            g = 0.78 + 0.15 * noise(coarse, 4, x, y) + 0.1 * noise(fine, 16, x, y) + 0.06 * rng.next()
            pixels[(y * size + x) * 3:(y * size + x) * 3 + 3] = bytes([int(min(1.0, g) * 255)] * 3)
    return png(size, size, pixels)


NAV_CELL = 0.25  # the engine's navigation cell, metres


def navigation(layout):
    """How the level's navigation mesh is baked: in tiles small enough that the bake's eight
    threads have work (at least 64 tiles, none under 32 cells a side), its regions in layers
    (quicker than watershed, polygons as good)."""
    _, _, width, depth = layout["area"]
    for tile in (128, 96, 64, 48, 32):
        if math.ceil(width / (tile * NAV_CELL)) * math.ceil(depth / (tile * NAV_CELL)) >= 64:
            break
    return {"tileSize": tile, "partition": "layers"}


def outputs():
    files = {}
    names = []
    for i, (story, layout) in enumerate(zip(STORY, LAYOUTS)):
        name = "%02d-%s" % (i + 1, layout["slug"])
        level = build_level(i, story, layout)
        level["navigation"] = navigation(layout)
        files[os.path.join(LEVELS, name + ".json")] = (json.dumps(level, indent=1) + "\n").encode()
        files[os.path.join(PREVIEWS, name + ".png")] = preview(level)
        names.append(name + ".json")
    index = {"comment": "Written by tools/make-levels.py; edit the layouts there.",
             "gameOverReasons": REASONS, "levels": names}
    files[os.path.join(ROOT, "assets", "Resources", "Textures", "Billboard.png")] = billboard()
    files[os.path.join(ROOT, "assets", "Resources", "Textures", "Ground.png")] = ground_texture()
    files[os.path.join(LEVELS, "index.json")] = (json.dumps(index, indent=1) + "\n").encode()
    return files


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for path, data in outputs().items():
        old = None
        if os.path.exists(path):
            with open(path, "rb") as f:
                old = f.read()
        if old == data:
            continue
        if check:
            stale.append(os.path.relpath(path, ROOT))
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    if stale:
        print("make-levels: out of date (run tools/make-levels.py): " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
